import { afterEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { useAuthListener } from './hooks/use-auth-listener'
import { AccountMenu } from './components/account-menu'
import { NOT_CONFIGURED_ERROR, useAuthStore } from './store'

// A build without a cloud project must not load a byte of the SDK.
const sdkLoads = vi.hoisted(() => [] as string[])
vi.mock('firebase/app', () => (sdkLoads.push('app'), {}))
vi.mock('firebase/auth', () => (sdkLoads.push('auth'), {}))
vi.mock('firebase/firestore', () => (sdkLoads.push('firestore'), {}))

afterEach(cleanup)

function Page() {
  useAuthListener()
  return <AccountMenu />
}

it('counts the page as signed out, offers sign-in and answers every submission with the not-configured text', async () => {
  render(<Page />)
  fireEvent.click(await screen.findByRole('button', { name: 'Sign in' }))
  expect(useAuthStore.getState()).toMatchObject({ user: null, authLoading: false })

  fireEvent.change(screen.getByLabelText('Email'), { target: { value: 'a@example.com' } })
  fireEvent.change(screen.getByLabelText('Password'), { target: { value: 'secret1' } })
  fireEvent.submit(screen.getByLabelText('Password'))
  expect((await screen.findByRole('alert')).textContent).toBe(NOT_CONFIGURED_ERROR)

  await useAuthStore.getState().sendPasswordReset('a@example.com')
  await useAuthStore.getState().signOutUser()
  expect(useAuthStore.getState().signOutError).toBeNull()
  expect(sdkLoads).toEqual([])
})

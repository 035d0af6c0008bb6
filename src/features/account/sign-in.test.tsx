import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'

// The account service behind the seam: accounts by e-mail, one signed-in user, its listeners.
const service = vi.hoisted(() => {
  type User = { uid: string; email: string }
  const failure = (code: string) => Object.assign(new Error(`Firebase: Error (${code}).`), { code })
  const state = {
    startFailures: 0,
    signOutFailure: null as Error | null,
    accounts: new Map<string, string>(),
    user: null as User | null,
    listeners: new Set<(user: User | null) => void>(),
  }
  const report = (user: User | null) => {
    state.user = user
    for (const listener of state.listeners) listener(user)
  }
  const fns = {
    onAuthStateChanged: (_auth: unknown, listener: (user: User | null) => void) => {
      state.listeners.add(listener)
      queueMicrotask(() => listener(state.user))
      return () => state.listeners.delete(listener)
    },
    signInWithEmailAndPassword: async (_auth: unknown, email: string, password: string) => {
      if (state.accounts.get(email) !== password) throw failure('auth/invalid-credential')
      report({ uid: `uid-${email}`, email })
    },
    createUserWithEmailAndPassword: async (_auth: unknown, email: string, password: string) => {
      if (state.accounts.has(email)) throw failure('auth/email-already-in-use')
      state.accounts.set(email, password)
      report({ uid: `uid-${email}`, email })
    },
    sendPasswordResetEmail: vi.fn(async () => {}),
    signOut: async () => {
      if (state.signOutFailure) throw state.signOutFailure
      report(null)
    },
  }
  return { state, fns }
})

vi.mock('@/lib/firebase', () => ({
  isFirebaseConfigured: true,
  getFirebaseAuth: async () => {
    if (service.state.startFailures-- > 0) throw new Error('Failed to fetch dynamically imported module')
    return {}
  },
  getAuthFns: async () => service.fns,
}))

beforeEach(() => {
  vi.resetModules()
  Object.assign(service.state, { startFailures: 0, signOutFailure: null, user: null })
  service.state.accounts = new Map([['kim@example.com', 'secret1']])
  service.state.listeners.clear()
  vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(cleanup)

async function renderPage() {
  const { useAuthListener, AccountMenu, useAuthStore } = await import('.')
  const openSwitcher = vi.fn()
  function Page() {
    useAuthListener()
    return <AccountMenu onOpenProfileSwitcher={openSwitcher} onToggleLayoutDensity={() => {}} />
  }
  const view = render(<Page />)
  return { useAuthStore, openSwitcher, view }
}

async function submit(email: string, password: string) {
  fireEvent.change(screen.getByLabelText('Email'), { target: { value: email } })
  fireEvent.change(screen.getByLabelText('Password'), { target: { value: password } })
  fireEvent.submit(screen.getByLabelText('Password'))
}

it('shows nothing until the first report, then signs in after a wrong password and offers the menu', async () => {
  const { useAuthStore } = await renderPage()
  expect(screen.queryByRole('button')).toBeNull()
  fireEvent.click(await screen.findByRole('button', { name: 'Sign in' }))
  expect(screen.getByRole('dialog').querySelector('h2')?.textContent).toBe('Sign in to sync')
  expect(screen.getByLabelText('Password').getAttribute('placeholder')).toBe('Your password')

  await submit('kim@example.com', 'wrong-1')
  expect((await screen.findByRole('alert')).textContent).toBe('Incorrect email or password.')
  expect((screen.getByLabelText('Email') as HTMLInputElement).value).toBe('kim@example.com')

  await submit('kim@example.com', 'secret1')
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
  expect(useAuthStore.getState().user?.email).toBe('kim@example.com')
  expect(screen.getByRole('button', { name: 'Account menu' })).toBeTruthy()
})

it('changing tabs clears the error and starts the other form empty; "Forgot password?" needs an address', async () => {
  await renderPage()
  fireEvent.click(await screen.findByRole('button', { name: 'Sign in' }))
  fireEvent.mouseDown(screen.getByRole('tab', { name: 'Sign up' }))
  await submit('kim@example.com', 'secret2')
  expect((await screen.findByRole('alert')).textContent).toBe('An account with that email already exists.')
  expect(screen.getByLabelText('Password').getAttribute('placeholder')).toBe('At least 6 characters')

  fireEvent.mouseDown(screen.getByRole('tab', { name: 'Sign in' }))
  expect(screen.queryByRole('alert')).toBeNull()
  expect((screen.getByLabelText('Email') as HTMLInputElement).value).toBe('')

  await submit('kim@example.com', 'wrong-1')
  await screen.findByRole('alert')
  fireEvent.change(screen.getByLabelText('Email'), { target: { value: '' } })
  fireEvent.click(screen.getByRole('button', { name: 'Forgot password?' }))
  await waitFor(() => expect(screen.queryByRole('alert')).toBeNull())
  expect(service.fns.sendPasswordResetEmail).not.toHaveBeenCalled()

  fireEvent.change(screen.getByLabelText('Email'), { target: { value: 'kim@example.com' } })
  fireEvent.click(screen.getByRole('button', { name: 'Forgot password?' }))
  expect(await screen.findByText('Password reset email sent.')).toBeTruthy()
})

it('a failed start ends loading signed out; the next sign-in starts the service again', async () => {
  service.state.startFailures = 1
  const { useAuthStore } = await renderPage()
  fireEvent.click(await screen.findByRole('button', { name: 'Sign in' }))
  expect(useAuthStore.getState()).toMatchObject({ user: null, authLoading: false, authStartFailed: true })

  await submit('kim@example.com', 'secret1')
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull())
  // The listener follows the service again: a sign-out elsewhere reaches the page.
  await act(async () => service.fns.signOut())
  expect(useAuthStore.getState().user).toBeNull()
  expect(await screen.findByRole('button', { name: 'Sign in' })).toBeTruthy()
  // The dialog ended with the sign-in; signing out does not bring it back.
  expect(screen.queryByRole('dialog')).toBeNull()
})

it('a failed sign-out keeps the user and shows why', async () => {
  service.state.user = { uid: 'u1', email: 'kim@example.com' }
  service.state.signOutFailure = new Error('network down')
  const { useAuthStore, openSwitcher } = await renderPage()
  const menu = await screen.findByRole('button', { name: 'Account menu' })
  fireEvent.pointerDown(menu, { button: 0, ctrlKey: false })
  expect((await screen.findAllByRole('menuitem')).map((item) => item.textContent)).toEqual([
    'Switch profile',
    'Compact layout',
    'Sign out',
  ])
  fireEvent.click(screen.getByRole('menuitem', { name: 'Switch profile' }))
  expect(openSwitcher).toHaveBeenCalledOnce()

  await act(() => useAuthStore.getState().signOutUser())
  expect(useAuthStore.getState().user?.uid).toBe('u1')
  expect(screen.getByRole('alert').textContent).toBe('Failed to sign out: network down')
})

import { afterAll, beforeAll, expect, it, vi } from 'vitest'
import { renderHook, waitFor } from '@testing-library/react'
import { startCloudStandIn, type CloudStandIn } from '../../../tests/cloud-stand-in/server.mjs'

// The real Auth SDK, in emulator mode, against a stand-in of the service's endpoints.
let standIn: CloudStandIn

beforeAll(async () => {
  standIn = await startCloudStandIn()
  vi.stubEnv('VITE_FIREBASE_API_KEY', 'test-api-key-0000000000000000000000000')
  vi.stubEnv('VITE_FIREBASE_PROJECT_ID', 'kelvo-test')
  vi.stubEnv('VITE_FIREBASE_AUTH_DOMAIN', 'kelvo-test.example.com')
  vi.stubEnv('VITE_FIREBASE_AUTH_EMULATOR_URL', standIn.url)
  vi.resetModules()
})
afterAll(async () => {
  vi.unstubAllEnvs()
  await standIn.close()
})

it('signs up, refuses a wrong password with its text, signs in and out, through the real SDK', async () => {
  const { useAuthListener, useAuthStore } = await import('.')
  renderHook(() => useAuthListener())
  await waitFor(() => expect(useAuthStore.getState().authLoading).toBe(false))
  expect(useAuthStore.getState().user).toBeNull()

  const store = () => useAuthStore.getState()
  await store().signUpWithEmail('kim@example.com', 'secret1')
  await waitFor(() => expect(store().user?.email).toBe('kim@example.com'))
  await store().signOutUser()
  await waitFor(() => expect(store().user).toBeNull())

  await store().signUpWithEmail('kim@example.com', 'secret2')
  expect(store().authError).toBe('An account with that email already exists.')
  await store().signInWithEmail('kim@example.com', 'wrong-1')
  expect(store().authError).toBe('Incorrect email or password.')
  await store().signInWithEmail('kim@example.com', 'secret1')
  expect(store().authError).toBeNull()
  await waitFor(() => expect(store().user?.uid).toBe('uid1'))
})

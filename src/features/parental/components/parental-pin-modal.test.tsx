import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { hashPin } from '@/domain/parental-lock'
import { freshStores } from '@/testing/fresh-stores'

beforeEach(async () => {
  localStorage.clear()
  localStorage.setItem('duvetrax:profile:default:parentalLock', JSON.stringify({ pinHash: await hashPin('1234') }))
})
afterEach(cleanup)

async function renderPrompt() {
  const { useParentalStore } = await freshStores()
  const { ParentalPinModal } = await import('./parental-pin-modal')
  const onOpenChange = vi.fn()
  const onUnlocked = vi.fn()
  render(<ParentalPinModal open onOpenChange={onOpenChange} onUnlocked={onUnlocked} />)
  return { useParentalStore, onOpenChange, onUnlocked, field: screen.getByLabelText('Enter PIN') as HTMLInputElement }
}

it('keeps Unlock disabled while empty, shows "Incorrect PIN." until the next keystroke, then unlocks', async () => {
  const { useParentalStore, onOpenChange, onUnlocked, field } = await renderPrompt()
  const unlock = screen.getByRole('button', { name: 'Unlock' }) as HTMLButtonElement
  expect(document.activeElement).toBe(field)
  expect(unlock.disabled).toBe(true)

  fireEvent.change(field, { target: { value: '9999' } })
  fireEvent.click(unlock)
  expect(await screen.findByText('Incorrect PIN.')).toBeTruthy()
  expect(useParentalStore.getState().isUnlocked).toBe(false)
  fireEvent.change(field, { target: { value: '1234' } })
  expect(screen.queryByText('Incorrect PIN.')).toBeNull()

  fireEvent.click(unlock)
  await waitFor(() => expect(onUnlocked).toHaveBeenCalledOnce())
  expect(onOpenChange).toHaveBeenCalledWith(false)
  expect(onUnlocked.mock.invocationCallOrder[0]).toBeLessThan(onOpenChange.mock.invocationCallOrder[0])
  expect(useParentalStore.getState().isUnlocked).toBe(true)
  expect(field.value).toBe('')
})

it('closing without the PIN clears the field and never calls onUnlocked', async () => {
  const { onOpenChange, onUnlocked, field } = await renderPrompt()
  fireEvent.change(field, { target: { value: '12' } })
  fireEvent.click(screen.getByRole('button', { name: 'Close' }))
  expect(onOpenChange).toHaveBeenCalledWith(false)
  expect(onUnlocked).not.toHaveBeenCalled()
  expect(field.value).toBe('')
})

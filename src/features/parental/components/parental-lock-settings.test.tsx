import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { hashPin } from '@/domain/parental-lock'
import { freshStores, refuseStorageWrites } from '@/testing/fresh-stores'

const KEY = 'duvetrax:profile:default:parentalLock'

async function renderSettings(props: { liveGroups?: string[]; vodCategories?: { id: string; name: string }[] } = {}) {
  const { useParentalStore } = await freshStores()
  const { ParentalLockSettings } = await import('./parental-lock-settings')
  render(
    <ParentalLockSettings
      open
      onOpenChange={() => {}}
      liveGroups={props.liveGroups ?? []}
      vodCategories={props.vodCategories ?? []}
    />,
  )
  return useParentalStore
}

const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } })
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }))

beforeEach(() => localStorage.clear())
afterEach(cleanup)

describe('PinManager', () => {
  it('refuses a short PIN, then sets, updates and removes it with the exact texts', async () => {
    const store = await renderSettings()
    expect(screen.getByText('Set a PIN above to start locking categories.')).toBeTruthy()

    type('Set a PIN', '123')
    press('Set PIN')
    expect(await screen.findByText('PIN must be at least 4 digits.')).toBeTruthy()
    expect(store.getState().pinHash).toBeNull()

    type('Set a PIN', 'ab c')
    press('Set PIN')
    expect(await screen.findByText('PIN set.')).toBeTruthy()
    expect(store.getState().pinHash).toBe(await hashPin('ab c'))
    expect((screen.getByLabelText('New PIN') as HTMLInputElement).value).toBe('')

    type('Current PIN', 'wrong')
    type('New PIN', '5678')
    fireEvent.submit(screen.getByLabelText('New PIN'))
    expect(await screen.findByText('Current PIN is incorrect.')).toBeTruthy()
    expect((screen.getByLabelText('New PIN') as HTMLInputElement).value).toBe('5678')

    type('Current PIN', 'ab c')
    press('Update PIN')
    expect(await screen.findByText('PIN updated.')).toBeTruthy()
    expect(store.getState().pinHash).toBe(await hashPin('5678'))

    press('Remove PIN')
    expect(await screen.findByText('Current PIN is incorrect.')).toBeTruthy()
    type('Current PIN', '5678')
    type('New PIN', 'kept')
    press('Remove PIN')
    expect(await screen.findByText('PIN removed. Locked categories are no longer enforced.')).toBeTruthy()
    expect(store.getState().pinHash).toBeNull()
  })

  it('reports a refused write instead of claiming success', async () => {
    await renderSettings()
    refuseStorageWrites()
    type('Set a PIN', '1234')
    press('Set PIN')
    expect(await screen.findByText('Failed to save PIN: The quota has been exceeded.')).toBeTruthy()
    expect(screen.queryByText('PIN set.')).toBeNull()
  })
})

describe('category rows', () => {
  const rows = { liveGroups: ['News', 'Uncategorized'], vodCategories: [{ id: '3', name: 'Horror' }] }

  it('are disabled without a PIN', async () => {
    await renderSettings(rows)
    expect(screen.getByText('Live TV Categories')).toBeTruthy()
    expect(screen.getByText('Movie & Series Categories')).toBeTruthy()
    expect((screen.getByRole('button', { name: /News/ }) as HTMLButtonElement).disabled).toBe(true)
  })

  it('toggle at once while the page is unlocked', async () => {
    localStorage.setItem(KEY, JSON.stringify({ pinHash: await hashPin('1234') }))
    const store = await renderSettings(rows)
    await act(() => store.getState().verifyPin('1234'))
    fireEvent.click(screen.getByRole('button', { name: /Horror/ }))
    expect(store.getState().lockedVodCategories).toEqual(['3'])
    expect(screen.getByRole('button', { name: /Horror/ }).getAttribute('aria-pressed')).toBe('true')
    expect(screen.queryByText('Parental PIN Required')).toBeNull()
  })

  it('ask for the PIN first while the lock is in force, and change nothing when the prompt is dismissed', async () => {
    localStorage.setItem(KEY, JSON.stringify({ pinHash: await hashPin('1234'), lockedGroups: ['News'] }))
    const store = await renderSettings(rows)

    fireEvent.click(screen.getByRole('button', { name: /News/ }))
    expect(await screen.findByText('Parental PIN Required')).toBeTruthy()
    expect(store.getState().lockedGroups).toEqual(['News'])
    fireEvent.keyDown(screen.getByLabelText('Enter PIN'), { key: 'Escape' })
    await waitFor(() => expect(screen.queryByText('Parental PIN Required')).toBeNull())
    expect(store.getState().lockedGroups).toEqual(['News'])

    fireEvent.click(screen.getByRole('button', { name: /Uncategorized/ }))
    type('Enter PIN', '1234')
    press('Unlock')
    await waitFor(() => expect(store.getState().lockedGroups).toEqual(['News', 'Uncategorized']))
  })
})

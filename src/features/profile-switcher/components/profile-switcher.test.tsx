import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react'
import { hashPin } from '@/domain/parental-lock'
import { freshStores } from '@/testing/fresh-stores'

const adult = { id: 'default', name: 'Default', isKids: false, avatarColor: '#E0208B', createdAt: 1 }
const kids = { id: 'kids', name: 'Kiddo', isKids: true, avatarColor: '#22C55E', createdAt: 2 }

async function start({ active = 'kids', pin }: { active?: string; pin?: string }) {
  localStorage.clear()
  localStorage.setItem('duvetrax:profiles', JSON.stringify([adult, kids]))
  localStorage.setItem('duvetrax:activeProfileId', active)
  if (pin)
    localStorage.setItem(`duvetrax:profile:${active}:parentalLock`, JSON.stringify({ pinHash: await hashPin(pin) }))
  const stores = await freshStores()
  const { ProfileSwitcher } = await import('./profile-switcher')
  const onOpenChange = vi.fn()
  const view = render(<ProfileSwitcher open onOpenChange={onOpenChange} />)
  const reopen = () => {
    view.rerender(<ProfileSwitcher open={false} onOpenChange={onOpenChange} />)
    view.rerender(<ProfileSwitcher open onOpenChange={onOpenChange} />)
  }
  return { ...stores, onOpenChange, reopen }
}

const click = (name: string) => fireEvent.click(screen.getByRole('button', { name }))
const title = () => screen.getByRole('dialog').querySelector('h2')?.textContent
const activeId = (stores: Awaited<ReturnType<typeof start>>) => stores.useProfileStore.getState().activeProfileId

beforeEach(() => localStorage.clear())
afterEach(cleanup)

describe('list mode', () => {
  it('marks the active profile; pressing it only closes; a lone profile has no delete button', async () => {
    const stores = await start({ active: 'default' })
    expect(title()).toBe('Who’s Watching?')
    expect(screen.getByText('Active').closest('li')?.textContent).toContain('Default')
    click('Default')
    expect(stores.onOpenChange).toHaveBeenCalledWith(false)
    expect(activeId(stores)).toBe('default')

    stores.useProfileStore.getState().deleteProfile('kids')
    await waitFor(() => expect(screen.queryByRole('button', { name: /^Delete / })).toBeNull())
    expect(screen.getByRole('button', { name: 'Edit Default' })).toBeTruthy()
  })

  it('leaves a Kids profile without a PIN at once', async () => {
    const stores = await start({})
    click('Default')
    expect(activeId(stores)).toBe('default')
    expect(stores.onOpenChange).toHaveBeenCalledWith(false)
  })
})

describe('a Kids profile with a PIN', () => {
  it('asks for the PIN to leave: a wrong one says so until the next keystroke, the right one switches', async () => {
    const stores = await start({ pin: '1234' })
    click('Default')
    expect(title()).toBe('Enter PIN')
    expect(screen.getByText("Enter this Kids profile's PIN to switch away from it.")).toBeTruthy()
    const field = screen.getByLabelText('PIN')
    expect(document.activeElement).toBe(field)
    expect((screen.getByRole('button', { name: 'Unlock & Switch' }) as HTMLButtonElement).disabled).toBe(true)

    fireEvent.change(field, { target: { value: '9999' } })
    fireEvent.submit(field)
    expect(await screen.findByText('Incorrect PIN.')).toBeTruthy()
    expect(activeId(stores)).toBe('kids')
    fireEvent.change(field, { target: { value: '1234' } })
    expect(screen.queryByText('Incorrect PIN.')).toBeNull()
    click('Unlock & Switch')
    await waitFor(() => expect(activeId(stores)).toBe('default'))
    expect(stores.onOpenChange).toHaveBeenCalledWith(false)
    // Back on the Kids profile, the page is locked again and leaving asks again.
    expect(stores.useParentalStore.getState().isUnlocked).toBe(false)
  })

  // The Kids profile could otherwise be switched off or deleted to escape the lock.
  it.each([
    ['Add Profile', 'New Profile'],
    ['Edit Kiddo', 'Edit Profile'],
    ['Delete Kiddo', 'Delete Profile'],
  ])('"%s" asks for the PIN first, then opens "%s"', async (button, next) => {
    const stores = await start({ pin: '1234' })
    click(button)
    expect(title()).toBe('Enter PIN')
    click('Cancel')
    expect(title()).toBe('Who’s Watching?')
    click(button)
    fireEvent.change(screen.getByLabelText('PIN'), { target: { value: '1234' } })
    click('Unlock')
    await waitFor(() => expect(title()).toBe(next))
    expect(stores.useProfileStore.getState().profiles).toHaveLength(2)
  })

  it('lets the proven PIN through for the rest of the opening, and asks again after closing', async () => {
    const stores = await start({ pin: '1234' })
    click('Edit Kiddo')
    fireEvent.change(screen.getByLabelText('PIN'), { target: { value: '1234' } })
    click('Unlock')
    await screen.findByText('Kids profile')
    fireEvent.click(screen.getByRole('switch', { name: 'Kids profile' }))
    click('Save')
    expect(stores.useProfileStore.getState().profiles[1]).toMatchObject({ id: 'kids', isKids: false })
    stores.useProfileStore.getState().updateProfile('kids', { isKids: true })
    click('Add Profile')
    expect(title()).toBe('New Profile')
    stores.reopen()
    click('Add Profile')
    expect(title()).toBe('Enter PIN')
  })
})

describe('delete', () => {
  it('asks "Delete <name>?"; Cancel keeps the profile, Delete of the active one switches to the first', async () => {
    const stores = await start({})
    click('Delete Kiddo')
    expect(screen.getByText('Delete Kiddo?')).toBeTruthy()
    click('Cancel')
    expect(stores.useProfileStore.getState().profiles).toHaveLength(2)
    click('Delete Kiddo')
    click('Delete')
    expect(stores.useProfileStore.getState().profiles.map((profile) => profile.id)).toEqual(['default'])
    expect(activeId(stores)).toBe('default')
    expect(title()).toBe('Who’s Watching?')
  })
})

describe('create and edit', () => {
  it('creates a trimmed profile with the chosen look and keeps the active one; a blank name cannot be sent', async () => {
    const stores = await start({ active: 'default' })
    click('Add Profile')
    const name = screen.getByLabelText('Name')
    expect(document.activeElement).toBe(name)
    const create = screen.getByRole('button', { name: 'Create' }) as HTMLButtonElement
    fireEvent.change(name, { target: { value: '   ' } })
    expect(create.disabled).toBe(true)
    fireEvent.submit(name)
    expect(stores.useProfileStore.getState().profiles).toHaveLength(2)

    fireEvent.change(name, { target: { value: '  Sam  ' } })
    click('Choose #3B82F6')
    fireEvent.click(screen.getByRole('switch', { name: 'Kids profile' }))
    fireEvent.submit(name)
    expect(title()).toBe('Who’s Watching?')
    expect(stores.useProfileStore.getState().profiles[2]).toMatchObject({
      name: 'Sam',
      isKids: true,
      avatarColor: '#3B82F6',
    })
    expect(activeId(stores)).toBe('default')
  })

  it('fills the form from the profile and saves the changes', async () => {
    const stores = await start({ active: 'default' })
    click('Edit Kiddo')
    expect((screen.getByLabelText('Name') as HTMLInputElement).value).toBe('Kiddo')
    expect(screen.getByRole('button', { name: 'Choose #22C55E' }).getAttribute('aria-pressed')).toBe('true')
    fireEvent.change(screen.getByLabelText('Name'), { target: { value: 'Kid' } })
    click('Save')
    expect(stores.useProfileStore.getState().profiles[1]).toMatchObject({ name: 'Kid', isKids: true })
  })

  it('starts every opening in list mode', async () => {
    const stores = await start({ pin: '1234' })
    for (const button of ['Add Profile', 'Default']) {
      click(button)
      expect(title()).not.toBe('Who’s Watching?')
      stores.reopen()
      expect(title()).toBe('Who’s Watching?')
    }
  })
})

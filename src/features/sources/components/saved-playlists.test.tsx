import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import type { StreamSource } from '@/domain/channel'
import { useAppStore } from '@/features/app-state'
import { SavedPlaylists } from './saved-playlists'

const XTREAM = { kind: 'xtream', server: 'http://tv.example:8080', username: 'bob', password: 'pw' } as const
const M3U = {
  kind: 'url',
  url: 'http://alice:s3cret@lists.example/get.php?username=alice&password=s3cret&type=m3u',
} as const

const store = () => useAppStore.getState()
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }))
const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } })

function renderList(currentSource: StreamSource | null = null) {
  const onLoad = vi.fn()
  const view = render(<SavedPlaylists currentSource={currentSource} onLoad={onLoad} />)
  return { onLoad, view }
}

function openMenu(cardName: RegExp) {
  fireEvent.keyDown(screen.getByRole('button', { name: cardName }), { key: 'Enter' })
  return screen.getByRole('menu')
}

beforeEach(() => store().setSavedPlaylists([]))
afterEach(cleanup)

describe('saving the current source', () => {
  it.each([
    ['no source', null],
    ['a file', { kind: 'file', content: '#EXTM3U' } as const],
  ])('offers nothing with %s', (_case, source) => {
    renderList(source)
    expect(screen.queryByPlaceholderText('Name this playlist...')).toBeNull()
    expect(screen.getByText('No saved playlists yet.')).toBeTruthy()
  })

  it('needs a name, and saves the same source twice as two connected entries, newest first', () => {
    renderList(XTREAM)
    const save = () => screen.getByRole('button', { name: 'Save current playlist' }) as HTMLButtonElement
    type('Name this playlist...', '   ')
    expect(save().disabled).toBe(true)
    type('Name this playlist...', '  Living room ')
    press('Save current playlist')
    expect((screen.getByPlaceholderText('Name this playlist...') as HTMLInputElement).value).toBe('')
    type('Name this playlist...', 'Bedroom')
    press('Save current playlist')
    expect(store().savedPlaylists.map((entry) => [entry.name, entry.source])).toEqual([
      ['Bedroom', XTREAM],
      ['Living room', XTREAM],
    ])
    expect(screen.getAllByText('Connected')).toHaveLength(2)
  })
})

it('never shows the account of a saved address on its card', () => {
  store().addSavedPlaylist('Lists', M3U)
  renderList()
  const card = screen.getByRole('button', { name: /Lists/ })
  expect(card.textContent).toContain('http://***@lists.example/get.php?username=***&password=***&type=m3u')
  expect(card.textContent).not.toMatch(/alice|s3cret/)
})

it('connects and deletes from the card menu; deleting the connected entry only removes the entry', () => {
  store().addSavedPlaylist('Box', XTREAM)
  const { onLoad } = renderList(XTREAM)
  fireEvent.click(within(openMenu(/Box/)).getByRole('menuitem', { name: 'Connect' }))
  expect(onLoad).toHaveBeenCalledWith(XTREAM)
  fireEvent.click(within(openMenu(/Box/)).getByRole('menuitem', { name: 'Delete' }))
  expect(store().savedPlaylists).toEqual([])
  expect(screen.getByText('No saved playlists yet.')).toBeTruthy()
})

describe('editing an entry', () => {
  it('refuses blanks with their texts, keeps the error until the next update, and saves over the entry', () => {
    store().addSavedPlaylist('Box', XTREAM)
    const [{ id, createdAt }] = store().savedPlaylists
    renderList(XTREAM)
    fireEvent.click(within(openMenu(/Box/)).getByRole('menuitem', { name: 'Edit' }))
    expect(screen.getByText('Edit playlist')).toBeTruthy()
    expect((screen.getByLabelText('Password') as HTMLInputElement).type).toBe('password')
    expect((screen.getByLabelText('Server URL') as HTMLInputElement).value).toBe(XTREAM.server)

    type('Playlist Name', '  ')
    press('Update Playlist')
    expect(screen.getByText('Please enter a playlist name.')).toBeTruthy()
    type('Playlist Name', 'Box 2')
    type('Username', '')
    expect(screen.getByText('Please enter a playlist name.')).toBeTruthy()
    press('Update Playlist')
    expect(screen.getByText('Please fill in all Xtream Codes fields with a valid server URL.')).toBeTruthy()

    type('Username', 'bob')
    type('Password', 'changed')
    press('Update Playlist')
    expect(store().savedPlaylists).toEqual([
      { id, createdAt, name: 'Box 2', source: { ...XTREAM, password: 'changed' } },
    ])
    // A new password alone keeps the entry the connected one.
    expect(within(screen.getByRole('button', { name: /Box 2/ })).getByText('Connected')).toBeTruthy()
  })

  it('accepts any text as an M3U address, and Back leaves the entry as it was', () => {
    store().addSavedPlaylist('Lists', { kind: 'url', url: 'http://lists.example/a.m3u' })
    renderList()
    fireEvent.click(within(openMenu(/Lists/)).getByRole('menuitem', { name: 'Edit' }))
    type('M3U URL', '  ')
    press('Update Playlist')
    expect(screen.getByText('Please enter an M3U URL.')).toBeTruthy()
    type('M3U URL', 'not a url')
    press('Back to saved playlists')
    expect(store().savedPlaylists[0].source).toEqual({ kind: 'url', url: 'http://lists.example/a.m3u' })

    fireEvent.click(within(openMenu(/Lists/)).getByRole('menuitem', { name: 'Edit' }))
    type('M3U URL', ' not a url ')
    press('Update Playlist')
    expect(store().savedPlaylists[0].source).toEqual({ kind: 'url', url: 'not a url' })
  })

  it('edits a portal with a scheme added, and returns to the list when the entry goes away', () => {
    store().addSavedPlaylist('Portal', { kind: 'stalker', server: 'http://portal.example/c', macAddress: '00:1A' })
    renderList()
    fireEvent.click(within(openMenu(/Portal/)).getByRole('menuitem', { name: 'Edit' }))
    type('Portal URL', 'portal2.example:8080/c')
    type('MAC Address', '')
    press('Update Playlist')
    expect(screen.getByText('Please fill in the portal URL and MAC address.')).toBeTruthy()
    type('MAC Address', 'AA')
    press('Update Playlist')
    expect(store().savedPlaylists[0].source).toEqual({
      kind: 'stalker',
      server: 'http://portal2.example:8080/c',
      macAddress: 'AA',
    })

    fireEvent.click(within(openMenu(/Portal/)).getByRole('menuitem', { name: 'Edit' }))
    act(() => store().setSavedPlaylists([]))
    expect(screen.queryByText('Edit playlist')).toBeNull()
    expect(screen.getByText('No saved playlists yet.')).toBeTruthy()
  })
})

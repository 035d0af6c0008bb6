import { createRef } from 'react'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react'
import type { StreamSource } from '@/domain/channel'
import { useAppStore } from '@/features/app-state'
import { AddPlaylistScreen, type AddPlaylistScreenProps } from './add-playlist-screen'

function deferred() {
  let resolve = () => {}
  const promise = new Promise<void>((done) => (resolve = done))
  return { promise, resolve }
}

function renderScreen(overrides: Partial<AddPlaylistScreenProps> = {}) {
  const props = {
    onBack: vi.fn(),
    m3uUrlInputRef: createRef<HTMLInputElement>(),
    fileInputRef: createRef<HTMLInputElement>(),
    onLoadFromUrl: vi.fn(),
    onFileUpload: vi.fn(),
    onRefresh: vi.fn(),
    onClear: vi.fn(),
    onXtreamLogin: vi.fn(() => Promise.resolve()),
    onStalkerLogin: vi.fn(() => Promise.resolve()),
    onValidationError: vi.fn(),
    currentSource: null,
    errorMessage: null,
    loadingMessage: null,
    ...overrides,
  } satisfies AddPlaylistScreenProps
  const view = render(<AddPlaylistScreen {...props} />)
  return {
    props,
    rerender: (more: Partial<AddPlaylistScreenProps>) => view.rerender(<AddPlaylistScreen {...props} {...more} />),
  }
}

const tab = (name: RegExp) => fireEvent.mouseDown(screen.getByRole('tab', { name }), { button: 0 })
const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } })
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }))
const invalid = (label: string) => screen.getByLabelText(label).getAttribute('aria-invalid') === 'true'

function chooseFile(input: HTMLInputElement, file: File | null) {
  Object.defineProperty(input, 'files', { configurable: true, value: file ? [file] : [] })
  fireEvent.change(input)
}

beforeEach(() => useAppStore.getState().setSavedPlaylists([]))
afterEach(cleanup)

it('shows the source cards with their badges; the portal card promises only live channels', () => {
  renderScreen()
  const badges = (name: RegExp) =>
    within(screen.getByRole('tab', { name }))
      .getAllByText(/^(Live|Movies|Series|EPG)$/)
      .map((badge) => badge.textContent)
  expect(badges(/M3U \/ M3U8 URL/)).toEqual(['Live', 'EPG'])
  expect(badges(/M3U \/ M3U8 File/)).toEqual(['Live', 'EPG'])
  expect(badges(/Xtream Codes/)).toEqual(['Live', 'Movies', 'Series', 'EPG'])
  expect(badges(/Stalker Portal/)).toEqual(['Live'])
  expect(screen.getByRole('tab', { name: /M3U \/ M3U8 URL/ }).getAttribute('aria-selected')).toBe('true')
})

it('routes Back, Refresh and Clear, and shows the playlist error in the banner with accounts masked', () => {
  const { props } = renderScreen({
    errorMessage:
      'Failed to load playlist: error sending request for url (http://tv.example/get.php?username=bob&password=pw)',
  })
  press('Back to Home')
  press('Refresh playlist')
  press('Clear playlist')
  expect([props.onBack, props.onRefresh, props.onClear].map((handler) => vi.mocked(handler).mock.calls.length)).toEqual(
    [1, 1, 1],
  )
  expect(screen.getByRole('alert').textContent).toBe(
    'Failed to load playlist: error sending request for url (http://tv.example/get.php?username=***&password=***)',
  )
})

describe('M3U URL form', () => {
  it('refuses blanks and passes any other text on trimmed, read through the controller’s field', () => {
    const { props } = renderScreen()
    const field = props.m3uUrlInputRef.current!
    expect(field).toBe(screen.getByLabelText('M3U URL'))
    expect(field.value).toMatch(/^https:\/\/.+\.m3u$/)
    type('M3U URL', '   ')
    press('Load')
    expect(props.onValidationError).toHaveBeenCalledWith('Please enter an M3U playlist URL.')
    expect(props.onLoadFromUrl).not.toHaveBeenCalled()
    type('M3U URL', '  not a url  ')
    press('Load')
    expect(props.onLoadFromUrl).toHaveBeenCalledWith('not a url')
  })

  it('disables Load and Play while a load runs, but not the Login buttons', () => {
    renderScreen({ loadingMessage: 'Loading playlist...' })
    expect(screen.getByRole('status').textContent).toContain('Loading playlist...')
    expect((screen.getByRole('button', { name: 'Load' }) as HTMLButtonElement).disabled).toBe(true)
    tab(/M3U \/ M3U8 File/)
    expect((screen.getByRole('button', { name: 'Play' }) as HTMLButtonElement).disabled).toBe(true)
    tab(/Xtream Codes/)
    expect((screen.getByRole('button', { name: 'Login' }) as HTMLButtonElement).disabled).toBe(false)
    tab(/Stalker Portal/)
    expect((screen.getByRole('button', { name: 'Login' }) as HTMLButtonElement).disabled).toBe(false)
  })
})

describe('M3U file form', () => {
  it.each([
    [null, 'Please select an M3U file to upload.'],
    ['channels.txt', 'Please select a valid .m3u or .m3u8 file.'],
    ['channels.m3u.bak', 'Please select a valid .m3u or .m3u8 file.'],
  ])('refuses %j with its text and marks the field', (name, message) => {
    const { props } = renderScreen()
    tab(/M3U \/ M3U8 File/)
    if (name) chooseFile(props.fileInputRef.current!, new File(['#EXTM3U'], name))
    press('Play')
    expect(props.onValidationError).toHaveBeenCalledWith(message)
    expect(invalid('Upload M3U')).toBe(true)
    expect(props.onFileUpload).not.toHaveBeenCalled()
  })

  it('accepts an upper-case extension, shows the name, and clears the mark on a new choice', () => {
    const { props } = renderScreen()
    tab(/M3U \/ M3U8 File/)
    expect(screen.getByText('Choose file...')).toBeTruthy()
    press('Play')
    expect(invalid('Upload M3U')).toBe(true)
    const file = new File(['#EXTM3U'], 'LIST.M3U8')
    chooseFile(props.fileInputRef.current!, file)
    expect(screen.getByText('LIST.M3U8')).toBeTruthy()
    expect(invalid('Upload M3U')).toBe(false)
    press('Play')
    expect(props.onFileUpload).toHaveBeenCalledWith(file)
    chooseFile(props.fileInputRef.current!, null)
    expect(screen.getByText('Choose file...')).toBeTruthy()
  })

  it('keeps the chosen file across a tab change', () => {
    const { props } = renderScreen()
    tab(/M3U \/ M3U8 File/)
    chooseFile(props.fileInputRef.current!, new File([''], 'news.m3u'))
    tab(/Xtream Codes/)
    tab(/M3U \/ M3U8 File/)
    expect(screen.getByText('news.m3u')).toBeTruthy()
  })
})

describe('Xtream Codes form', () => {
  it('marks exactly the faulty fields, and typing clears a mark', () => {
    const { props } = renderScreen()
    tab(/Xtream Codes/)
    type('Username', 'alice')
    type('Server URL', '   ')
    press('Login')
    expect(props.onValidationError).toHaveBeenCalledWith(
      'Please fill in all Xtream Codes fields with a valid server URL.',
    )
    expect([invalid('Server URL'), invalid('Username'), invalid('Password')]).toEqual([true, false, true])
    type('Password', 'p')
    expect([invalid('Server URL'), invalid('Password')]).toEqual([true, false])
    expect(props.onXtreamLogin).not.toHaveBeenCalled()
  })

  it('logs in with the server trimmed and given a scheme, shows progress, and ends busy whatever the outcome', async () => {
    const login = deferred()
    const { props } = renderScreen({ onXtreamLogin: vi.fn(() => login.promise) })
    tab(/Xtream Codes/)
    type('Server URL', ' tv.example:8080 ')
    type('Username', 'alice ')
    type('Password', 'secret')
    expect((screen.getByLabelText('Password') as HTMLInputElement).type).toBe('password')
    press('Show password')
    expect((screen.getByLabelText('Password') as HTMLInputElement).type).toBe('text')
    expect(screen.getByRole('button', { name: 'Hide password' })).toBeTruthy()
    press('Login')
    expect(props.onXtreamLogin).toHaveBeenCalledWith({
      server: 'http://tv.example:8080',
      username: 'alice ',
      password: 'secret',
    })
    const busy = screen.getByRole('button', { name: 'Logging in...' }) as HTMLButtonElement
    expect(busy.disabled).toBe(true)
    expect(screen.getByRole('status').textContent).toContain('Logging into Xtream Codes server...')
    await act(async () => login.resolve())
    expect((screen.getByRole('button', { name: 'Login' }) as HTMLButtonElement).disabled).toBe(false)
    expect(screen.queryByRole('status')).toBeNull()
  })
})

describe('Stalker portal form', () => {
  it('refuses empty fields, then passes any MAC text and shows its own progress text', async () => {
    const login = deferred()
    const { props } = renderScreen({ onStalkerLogin: vi.fn(() => login.promise) })
    tab(/Stalker Portal/)
    press('Login')
    expect(props.onValidationError).toHaveBeenCalledWith('Please fill in the portal URL and MAC address.')
    expect([invalid('Portal URL'), invalid('MAC Address')]).toEqual([true, true])
    type('Portal URL', 'portal.example/c')
    type('MAC Address', 'no colons here')
    press('Login')
    expect(props.onStalkerLogin).toHaveBeenCalledWith({
      server: 'http://portal.example/c',
      macAddress: 'no colons here',
    })
    expect(screen.getByRole('status').textContent).toContain('Logging into Stalker Portal...')
    await act(async () => login.resolve())
  })
})

it('reconnects a saved entry through the load of its kind without setting the forms busy', () => {
  const sources: StreamSource[] = [
    { kind: 'stalker', server: 'http://portal.example/c', macAddress: '00:1A' },
    { kind: 'xtream', server: 'http://tv.example', username: 'bob', password: 'pw' },
    { kind: 'url', url: 'http://lists.example/a.m3u' },
  ]
  for (const source of sources) useAppStore.getState().addSavedPlaylist('entry', source as never)
  const { props } = renderScreen({ onXtreamLogin: vi.fn(() => new Promise<void>(() => {})) })
  const cards = screen.getAllByRole('button', { name: /^entry/ })
  for (const card of cards) {
    fireEvent.keyDown(card, { key: 'Enter' })
    fireEvent.click(screen.getByRole('menuitem', { name: 'Connect' }))
  }
  expect(props.onLoadFromUrl).toHaveBeenCalledWith('http://lists.example/a.m3u')
  expect(props.onXtreamLogin).toHaveBeenCalledWith({ server: 'http://tv.example', username: 'bob', password: 'pw' })
  expect(props.onStalkerLogin).toHaveBeenCalledWith({ server: 'http://portal.example/c', macAddress: '00:1A' })
  expect(screen.queryByRole('status')).toBeNull()
})

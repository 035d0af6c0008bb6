import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import type { Channel } from '@/domain/channel'
import { ChannelSidebar, type ChannelSidebarProps } from './channel-sidebar'

const ch = (name: string, group?: string): Channel => ({ name, url: `http://x/${name}`, group })
const channels = [ch('BBC News', 'News'), ch('Sky Sports', 'Sports'), ch('Arte'), ch('CNN', 'News')]

beforeEach(() => {
  // jsdom lays nothing out; the virtual list needs a box with a height to render rows into.
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(600)
  vi.useFakeTimers()
})
afterEach(() => {
  cleanup()
  vi.useRealTimers()
})

function renderSidebar(props: Partial<ChannelSidebarProps> = {}) {
  const all: ChannelSidebarProps = {
    channels,
    favorites: [],
    activeChannelUrl: '',
    onSelect: vi.fn(),
    loadingMessage: null,
    errorMessage: null,
    hiddenCategories: [],
    onSetHiddenCategories: vi.fn(),
    ...props,
  }
  const view = render(<ChannelSidebar {...all} />)
  return {
    ...view,
    props: all,
    rerenderWith: (more: Partial<ChannelSidebarProps>) => view.rerender(<ChannelSidebar {...all} {...more} />),
  }
}

const channelNames = () => [...document.querySelectorAll('[data-row="channel"]')].map((row) => row.textContent)
const headers = () => [...document.querySelectorAll<HTMLButtonElement>('[data-row="header"] button')]
const type = (term: string) => fireEvent.change(screen.getByPlaceholderText('Search...'), { target: { value: term } })

it('searches names 200 ms after the last keystroke with every group open, and clears back to "All Channels"', () => {
  renderSidebar()
  expect(channelNames()).toEqual(['Arte', 'BBC News', 'CNN', 'Sky Sports'])
  type('n')
  act(() => vi.advanceTimersByTime(100))
  type('ne')
  act(() => vi.advanceTimersByTime(199))
  expect(channelNames()).toHaveLength(4)
  act(() => vi.advanceTimersByTime(1))
  // "BBC News" under "All Channels" and under "News".
  expect(channelNames()).toEqual(['BBC News', 'BBC News'])
  expect(headers().every((header) => header.disabled)).toBe(true)

  type('')
  act(() => vi.advanceTimersByTime(200))
  expect(channelNames()).toEqual(['Arte', 'BBC News', 'CNN', 'Sky Sports'])
  expect(headers().some((header) => header.disabled)).toBe(false)
})

it.each([
  [{ channels: [] }, 'No channels loaded'],
  [
    { channels: [], emptyMessageOverride: 'No favorites yet — star a channel to see it here' },
    'No favorites yet — star a channel to see it here',
  ],
  [{ hiddenCategories: ['News', 'Sports', 'Uncategorized'] }, 'No channels found'],
  [{ channels: [], loadingMessage: 'Loading channel...' }, 'Loading...'],
])('an empty list of %o reads "%s"', (props, text) => {
  renderSidebar(props)
  expect(screen.getByText(text)).toBeTruthy()
  expect(document.querySelector('[data-row]')).toBeNull()
})

it('saves hidden categories through the dialog, keeping hidden names of other playlists', () => {
  const { props } = renderSidebar({ hiddenCategories: ['Elsewhere', 'Sports'] })
  fireEvent.click(screen.getByRole('button', { name: 'Manage categories' }))
  expect(screen.getByText('Selected: 2 / 3')).toBeTruthy()
  fireEvent.click(screen.getByRole('checkbox', { name: /^Uncategorized/ }))
  fireEvent.click(screen.getByRole('button', { name: 'Save' }))
  expect(props.onSetHiddenCategories).toHaveBeenCalledWith(['Elsewhere', 'Sports', 'Uncategorized'])
})

it('shows the status strip and collapses the list from its header bar, not from the search box', () => {
  renderSidebar({ loadingMessage: 'Loading channel...', errorMessage: 'Playback failed: gone' })
  expect(screen.getByText('Loading channel...')).toBeTruthy()
  expect(screen.getByRole('alert').textContent).toBe('Playback failed: gone')
  fireEvent.click(screen.getByPlaceholderText('Search...'))
  expect(channelNames()).toHaveLength(4)
  fireEvent.click(screen.getByPlaceholderText('Search...').parentElement!.parentElement!)
  act(() => vi.advanceTimersByTime(500))
  expect(document.querySelector('[data-testid="channel-list"]')).toBeNull()
})

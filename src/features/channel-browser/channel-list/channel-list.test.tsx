import { afterEach, beforeEach, expect, it, vi } from 'vitest'
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react'
import type { Channel } from '@/domain/channel'
import { MAX_SCROLL_HEIGHT } from '@/lib/scroll-scale'
import { ChannelList, type ChannelListProps } from './channel-list'

const VIEW_HEIGHT = 440

beforeEach(() => {
  // jsdom lays nothing out; the virtual list needs a box with a height to render rows into.
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(VIEW_HEIGHT)
})
afterEach(cleanup)

const ch = (name: string, group?: string): Channel => ({ name, url: `http://x/${name}`, group })
const many = Array.from({ length: 300 }, (_, i) => ch(`Channel ${String(i).padStart(3, '0')}`, i % 2 ? 'Odd' : 'Even'))

const props = (more: Partial<ChannelListProps> = {}): ChannelListProps => ({
  channels: many,
  favorites: [],
  activeChannelUrl: '',
  onSelect: vi.fn(),
  emptyMessage: 'none',
  ...more,
})
const box = () => screen.getByTestId('channel-list')
const renderedRows = () => [...document.querySelectorAll<HTMLElement>('[data-row]')]
const header = (label: string) =>
  renderedRows()
    .find((row) => row.dataset.row === 'header' && row.textContent?.startsWith(label))!
    .querySelector('button')!

it('renders only the rows in view plus six either side, each as tall as its kind and density', () => {
  const favorites = [many[5].url]
  const { rerender } = render(<ChannelList {...props({ favorites })} />)
  const rows = renderedRows()
  expect(rows[0].dataset.row).toBe('section')
  expect(rows[0].style.height).toBe('28px')
  expect(rows[1].style.height).toBe('44px')
  expect(rows.length).toBeLessThanOrEqual(Math.ceil(VIEW_HEIGHT / 28) + 12)

  // The same rows in the other density: every size is recomputed at once.
  rerender(<ChannelList {...props({ favorites, density: 'compact' })} />)
  expect(renderedRows()[1].style.height).toBe('32px')
  expect(renderedRows()[2].style.transform).toBe('translateY(60px)')
})

it('marks the lock before the play mark, and keeps the open groups until a different array arrives', () => {
  const active = many[0]
  const { rerender } = render(
    <ChannelList
      {...props({
        activeChannelUrl: active.url,
        isChannelLocked: (c) => c === active,
        isGroupLocked: (g) => g === 'Odd',
      })}
    />,
  )
  const activeRow = renderedRows().find((row) => row.dataset.row === 'channel')!
  expect(activeRow.querySelector('[aria-label="Locked"]')).toBeTruthy()
  expect(activeRow.querySelector('[aria-label="Playing"]')).toBeNull()
  expect(activeRow.querySelector('.font-bold')?.textContent).toBe(active.name)

  fireEvent.click(header('All Channels'))
  expect(header('Odd').querySelector('[aria-label="Locked"]')).toBeTruthy()
  expect(header('Even').querySelector('[aria-label="Locked"]')).toBeNull()
  fireEvent.click(header('Even'))
  expect(header('Even').getAttribute('aria-expanded')).toBe('true')
  rerender(<ChannelList {...props({ activeChannelUrl: active.url })} />)
  expect(header('Even').getAttribute('aria-expanded')).toBe('true')
  const copy = [...many]
  rerender(<ChannelList {...props({ channels: copy })} />)
  expect(header('All Channels').getAttribute('aria-expanded')).toBe('true')
  fireEvent.click(header('All Channels'))
  expect(header('Even').getAttribute('aria-expanded')).toBe('false')

  // A search (a filtered array) that ends on the very array it began with starts afresh too.
  fireEvent.click(header('Even'))
  rerender(<ChannelList {...props({ channels: many.slice(0, 2), expandAll: true })} />)
  rerender(<ChannelList {...props({ channels: copy })} />)
  expect(header('All Channels').getAttribute('aria-expanded')).toBe('true')
  fireEvent.click(header('All Channels'))
  expect(header('Even').getAttribute('aria-expanded')).toBe('false')
})

it('scrolls the active row into view in the next frame, by the least distance', async () => {
  const nextFrame = () => act(() => new Promise((resolve) => requestAnimationFrame(resolve)))
  const { rerender } = render(<ChannelList {...props({ activeChannelUrl: many[0].url })} />)
  await nextFrame()
  expect(box().scrollTop).toBe(0)
  const onScroll = vi.fn()
  box().addEventListener('scroll', onScroll)
  // Row 100 (header first): its bottom at 101 × 44 is aligned with the bottom of the view.
  rerender(<ChannelList {...props({ activeChannelUrl: many[99].url })} />)
  await nextFrame()
  expect(box().scrollTop).toBe(101 * 44 - VIEW_HEIGHT)
  expect(onScroll).toHaveBeenCalled()
  rerender(<ChannelList {...props({ activeChannelUrl: many[90].url })} />)
  await nextFrame()
  expect(box().scrollTop).toBe(91 * 44)
  // Scrolled by the user before the frame: the list stays where they put it.
  rerender(<ChannelList {...props({ activeChannelUrl: many[200].url })} />)
  box().scrollTop = 0
  fireEvent.scroll(box())
  await nextFrame()
  expect(box().scrollTop).toBe(0)
})

it('draws a list taller than the scroll space in view wherever it is scrolled, and scrolls its rows into view', async () => {
  const nextFrame = () => act(() => new Promise((resolve) => requestAnimationFrame(resolve)))
  const huge = Array.from({ length: 400_000 }, (_, i) => ch(`C${String(i).padStart(6, '0')}`))
  const shownInView = (name: string) => {
    const row = renderedRows().find((r) => r.textContent === name)
    const top = Number(/translateY\((-?[\d.]+)px\)/.exec(row?.style.transform ?? '')?.[1]) - box().scrollTop
    return top >= 0 && top + 44 <= VIEW_HEIGHT
  }
  const { rerender } = render(<ChannelList {...props({ channels: huge })} />)
  expect(box().firstElementChild).toHaveProperty('style.height', `${MAX_SCROLL_HEIGHT}px`)
  // The user drags to the very end: the last row ends at the bottom of the view.
  box().scrollTop = MAX_SCROLL_HEIGHT - VIEW_HEIGHT
  fireEvent.scroll(box())
  expect(shownInView('C399999')).toBe(true)
  // A step away, in both directions, lands the row whole in view.
  for (const index of [12_345, 399_998, 200_000, 7]) {
    rerender(<ChannelList {...props({ channels: huge, activeChannelUrl: huge[index].url })} />)
    await nextFrame()
    expect(shownInView(huge[index].name), huge[index].name).toBe(true)
  }
})

it('shows only the empty text without channels', () => {
  render(<ChannelList {...props({ channels: [], emptyMessage: 'No channels loaded' })} />)
  expect(screen.getByText('No channels loaded')).toBeTruthy()
  expect(renderedRows()).toEqual([])
})

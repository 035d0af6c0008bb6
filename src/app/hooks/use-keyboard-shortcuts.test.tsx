import { afterEach, describe, expect, it, vi } from 'vitest'
import { cleanup, render } from '@testing-library/react'
import { useRef } from 'react'
import { shortcutFor, useKeyboardShortcuts, type ShortcutHandlers } from './use-keyboard-shortcuts'

afterEach(cleanup)

it.each([
  [' ', 'togglePlay'],
  ['f', 'onToggleFullscreen'],
  ['F', 'onToggleFullscreen'],
  ['d', 'onToggleDarkMode'],
  ['D', 'onToggleDarkMode'],
  ['ArrowLeft', 'onPrevious'],
  ['ArrowRight', 'onNext'],
  ['ArrowUp', null],
  ['Enter', null],
])('%j → %s', (key, action) => {
  expect(shortcutFor(key)).toBe(action)
})

function Harness({ handlers }: { handlers: ShortcutHandlers }) {
  const videoRef = useRef<HTMLVideoElement | null>(null)
  useKeyboardShortcuts(videoRef, handlers)
  return (
    <div>
      <button type="button">Tile</button>
      <input aria-label="URL" />
      <div role="tablist">
        <button type="button" role="tab">
          Tab
        </button>
      </div>
      <div role="dialog">
        <button type="button">Dialog button</button>
      </div>
      <div role="menu">
        <div role="menuitem" tabIndex={-1}>
          Item
        </div>
      </div>
      <select aria-label="Choice" />
      <div contentEditable suppressContentEditableWarning>
        Edit me
      </div>
    </div>
  )
}

function mount() {
  const handlers = { onPrevious: vi.fn(), onNext: vi.fn(), onToggleDarkMode: vi.fn(), onToggleFullscreen: vi.fn() }
  const view = render(<Harness handlers={handlers} />)
  const press = (target: Element, key: string, init: KeyboardEventInit = {}) => {
    const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init })
    target.dispatchEvent(event)
    return event
  }
  return { handlers, view, press }
}

describe('which key presses the shortcuts take', () => {
  it('act from anywhere else, modifiers ignored; only Space loses its default action', () => {
    const { handlers, view, press } = mount()
    const tile = view.getByText('Tile')
    expect(press(tile, 'd', { ctrlKey: true }).defaultPrevented).toBe(false)
    expect(press(tile, 'ArrowRight').defaultPrevented).toBe(false)
    expect(press(tile, ' ').defaultPrevented).toBe(true)
    expect(handlers.onToggleDarkMode).toHaveBeenCalledTimes(1)
    expect(handlers.onNext).toHaveBeenCalledTimes(1)
  })

  it.each(['URL', 'Tab', 'Dialog button', 'Item', 'Choice', 'Edit me'])('leave keys inside %s alone', (name) => {
    const { handlers, view, press } = mount()
    const target = view.queryByLabelText(name) ?? view.getByText(name)
    for (const key of ['d', 'ArrowRight', 'ArrowLeft', 'f']) press(target, key)
    const space = press(target, ' ')
    expect(space.defaultPrevented).toBe(false)
    for (const handler of Object.values(handlers)) expect(handler).not.toHaveBeenCalled()
  })

  it('ignore a key another handler already took', () => {
    const { handlers, view, press } = mount()
    const tile = view.getByText('Tile')
    tile.addEventListener('keydown', (event) => event.preventDefault())
    press(tile, 'ArrowLeft')
    expect(handlers.onPrevious).not.toHaveBeenCalled()
  })
})

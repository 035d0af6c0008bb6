import { cleanup, fireEvent, render, screen } from '@testing-library/react'
import { afterEach, expect, it, vi } from 'vitest'
import { Collapsible } from './collapsible'

// jsdom has no AnimationEvent: React would then listen for a prefixed end event instead.
vi.hoisted(() => {
  if (!('AnimationEvent' in window)) Object.assign(window, { AnimationEvent: class extends Event {} })
})

const content = () => screen.queryByText('Rows')?.parentElement ?? null
const state = () => ({ ...content()?.dataset })
const view = (open: boolean) => (
  <Collapsible open={open}>
    <p>Rows</p>
  </Collapsible>
)
const slide = (name: string) =>
  vi.spyOn(window, 'getComputedStyle').mockReturnValue({ animationName: name } as CSSStyleDeclaration)

afterEach(() => {
  cleanup()
  vi.restoreAllMocks()
})

it('mounts open without reading the layout, slides on a change and leaves once shut', () => {
  const measure = vi.spyOn(Element.prototype, 'getBoundingClientRect')
  const { rerender } = render(view(true))
  expect(measure).not.toHaveBeenCalled()
  expect(state()).toEqual({ state: 'open' })

  slide('slide-shut')
  rerender(view(false))
  expect(measure).toHaveBeenCalledTimes(1)
  expect(state()).toEqual({ state: 'closed', moving: '' })
  // A child's animation is not the slide's end.
  fireEvent.animationEnd(screen.getByText('Rows'))
  expect(content()).not.toBeNull()
  fireEvent.animationEnd(content()!)
  expect(content()).toBeNull()

  rerender(view(true))
  expect(state()).toEqual({ state: 'open', moving: '' })
  fireEvent.animationEnd(content()!)
  expect(state()).toEqual({ state: 'open' })
})

it('shuts at once where no slide runs', () => {
  const { rerender } = render(view(true))
  slide('none')
  rerender(view(false))
  expect(content()).toBeNull()
})

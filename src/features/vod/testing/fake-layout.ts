import { afterAll, beforeAll } from 'vitest'

/**
 * jsdom lays nothing out, so a virtual list would see a box of height 0. This gives every element
 * the sizes of a plain window: a scroll box 800 px high and rows of the comfortable estimate.
 */
export function useFakeLayout(): void {
  const sizes = { clientHeight: 800, clientWidth: 1000, offsetHeight: 380, offsetWidth: 1000 }
  const saved = Object.keys(sizes).map(
    (name) => [name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name)] as const,
  )
  beforeAll(() => {
    for (const [name, value] of Object.entries(sizes))
      Object.defineProperty(HTMLElement.prototype, name, { configurable: true, get: () => value })
  })
  afterAll(() => {
    for (const [name, descriptor] of saved)
      if (descriptor) Object.defineProperty(HTMLElement.prototype, name, descriptor)
  })
}

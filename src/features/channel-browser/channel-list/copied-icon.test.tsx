import { afterEach, expect, it } from 'vitest'
import { cleanup, render } from '@testing-library/react'
import { Star, Tv } from 'lucide-react'
import { CopiedIcon } from './copied-icon'

afterEach(cleanup)

const drawings = (container: Element) => [...container.querySelectorAll('svg')].map((svg) => svg.outerHTML)
/** The style rule of the mask class `box` is painted through. */
const maskRule = (box: Element) =>
  document.adoptedStyleSheets
    .flatMap((sheet) => [...sheet.cssRules])
    .find((rule) => rule instanceof CSSStyleRule && rule.selectorText === `.${box.classList[0]}`)?.cssText ?? ''

it('draws the first icon of each set of props as lucide does, and paints later ones through that drawing', () => {
  const { container: first } = render(
    <div>
      <CopiedIcon icon={Tv} size={18} className="text-primary" />
      <CopiedIcon icon={Star} size={18} className="text-primary" fill="currentColor" label="Favorite" />
    </div>,
  )
  const { container: lucide } = render(
    <div>
      <Tv size={18} className="text-primary" />
      <Star size={18} className="text-primary" fill="currentColor" aria-label="Favorite" />
    </div>,
  )
  expect(drawings(first)).toEqual(drawings(lucide))

  const { container: later } = render(
    <div>
      <CopiedIcon icon={Tv} size={18} className="text-primary" />
      <CopiedIcon icon={Star} size={18} className="text-primary" fill="currentColor" label="Favorite" />
      <CopiedIcon icon={Tv} size={16} className="text-primary" />
    </div>,
  )
  const [tv, star, smaller] = later.firstElementChild!.children
  const [tvDrawing, starDrawing] = drawings(lucide)
  expect(tv.tagName).toBe('SPAN')
  expect(tv.classList).toContain('text-primary')
  expect(tv.getAttribute('aria-hidden')).toBe('true')
  expect(maskRule(tv)).toContain(encodeURIComponent(tvDrawing))
  expect(maskRule(tv)).toContain('width: 18px')
  expect([star.getAttribute('role'), star.getAttribute('aria-label')]).toEqual(['img', 'Favorite'])
  expect(maskRule(star)).toContain(encodeURIComponent(starDrawing))
  // Other props are never painted through another's drawing.
  expect(smaller.outerHTML).toBe(drawings(lucide)[0].replaceAll('18', '16'))
})

it('draws anew when its props change', () => {
  render(<CopiedIcon icon={Tv} size={20} className="text-custom-secondary" />)
  const { container, rerender } = render(<CopiedIcon icon={Tv} size={20} className="text-custom-secondary" />)
  expect(container.querySelector('svg')).toBeNull()
  rerender(<CopiedIcon icon={Tv} size={20} className="text-primary" />)
  expect(container.querySelector('svg')!.getAttribute('class')).toContain('text-primary')
})

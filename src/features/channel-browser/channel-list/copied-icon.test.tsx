import { afterEach, expect, it } from 'vitest'
import { cleanup, render } from '@testing-library/react'
import { Star, Tv } from 'lucide-react'
import { CopiedIcon } from './copied-icon'

afterEach(cleanup)

const drawings = (container: HTMLElement) => [...container.querySelectorAll('svg')].map((svg) => svg.outerHTML)

it('draws every icon as lucide draws it, copies included, and never lends one drawing to other props', () => {
  const { container } = render(
    <>
      {[1, 2].map((n) => (
        <CopiedIcon key={`tv${n}`} icon={Tv} size={18} className="text-primary" />
      ))}
      <CopiedIcon icon={Tv} size={16} className="text-primary" />
      <CopiedIcon icon={Star} size={18} className="text-primary" fill="currentColor" label="Favorite" />
    </>,
  )
  const { container: lucide } = render(
    <>
      <Tv size={18} className="text-primary" />
      <Tv size={18} className="text-primary" />
      <Tv size={16} className="text-primary" />
      <Star size={18} className="text-primary" fill="currentColor" aria-label="Favorite" />
    </>,
  )
  expect(drawings(container)).toEqual(drawings(lucide))
})

it('draws anew when its props change', () => {
  const { container, rerender } = render(<CopiedIcon icon={Tv} size={18} className="text-custom-secondary" />)
  rerender(<CopiedIcon icon={Tv} size={18} className="text-primary" />)
  expect(container.querySelectorAll('svg')).toHaveLength(1)
  expect(container.querySelector('svg')!.getAttribute('class')).toContain('text-primary')
})

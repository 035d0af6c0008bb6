import { useLayoutEffect, useRef, useState, type ReactNode } from 'react'

interface CollapsibleProps {
  open: boolean
  className?: string
  children: ReactNode
}

/**
 * Content that slides open and shut (the `collapsible-content` styles) and leaves the page once
 * shut. It reads the page's layout only when it moves: mounting open, as a screen's first frame
 * does, forces no layout.
 */
export function Collapsible({ open, className = '', children }: CollapsibleProps) {
  const ref = useRef<HTMLDivElement>(null)
  const [present, setPresent] = useState(open)
  if (open && !present) setPresent(true)
  const shown = useRef(open)

  useLayoutEffect(() => {
    const box = ref.current
    if (shown.current === open || !box) return
    shown.current = open
    // The height to slide from or to, taken before the slide begins.
    box.style.setProperty('--collapsible-height', `${box.getBoundingClientRect().height}px`)
    box.dataset.moving = ''
    // Without a slide (reduced motion, no styles) no animation ends: shut at once.
    if (!open && getComputedStyle(box).animationName === 'none') setPresent(false)
  }, [open])

  const settle = () => {
    if (ref.current) delete ref.current.dataset.moving
    if (!open) setPresent(false)
  }

  if (!present) return null
  return (
    <div
      ref={ref}
      data-state={open ? 'open' : 'closed'}
      className={`collapsible-content ${className}`}
      onAnimationEnd={(event) => {
        if (event.target === event.currentTarget) settle()
      }}
    >
      {children}
    </div>
  )
}

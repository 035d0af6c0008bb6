import { useState } from 'react'
import type { LucideIcon } from 'lucide-react'

interface CopiedIconProps {
  icon: LucideIcon
  size: number
  className?: string
  /** 'currentColor' draws the icon filled. */
  fill?: string
  /** The icon's accessible name; without one it is hidden from assistive technology. */
  label?: string
}

// The first icon drawn with each set of props, kept to be copied: rows are made anew whenever
// they scroll in or a group opens or closes, and building their SVGs element by element, each
// with a dozen attributes set one at a time, was most of the page's work there; a copy is one call.
const drawnIcons = new WeakMap<LucideIcon, Map<string, Node>>()

function drawingsOf(icon: LucideIcon): Map<string, Node> {
  let drawn = drawnIcons.get(icon)
  if (!drawn) drawnIcons.set(icon, (drawn = new Map()))
  return drawn
}

function IconCopy({ icon: Icon, size, className, fill, label, drawnAs }: CopiedIconProps & { drawnAs: string }) {
  const drawn = drawingsOf(Icon)
  // Decided once per icon: the first one is drawn by React and kept, later ones are copies of it.
  const [original] = useState(() => drawn.get(drawnAs))
  if (original)
    return (
      <span className="contents" ref={(box) => void (box && !box.firstChild && box.append(original.cloneNode(true)))} />
    )
  return (
    <span className="contents">
      <Icon
        ref={(svg) => void (svg && !drawn.has(drawnAs) && drawn.set(drawnAs, svg.cloneNode(true)))}
        size={size}
        className={className}
        // Absent, not undefined: lucide's own fill stands unless one is given.
        {...(fill !== undefined && { fill })}
        aria-label={label}
      />
    </span>
  )
}

/** A lucide icon, drawn once per set of props and copied for every later one. */
export function CopiedIcon(props: CopiedIconProps) {
  const drawnAs = `${props.size} ${props.fill ?? 'none'} ${props.label ?? ''} ${props.className ?? ''}`
  return <IconCopy key={drawnAs} drawnAs={drawnAs} {...props} />
}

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

// The first icon drawn with each set of props becomes an image; later ones are plain boxes painted
// in their text colour through it as a mask. Rows are made anew by the dozen whenever they scroll
// in or a group opens or closes, and in the window styling and laying out an inline SVG per icon
// cost more than the rest of its row; a masked box costs what any box does.
const maskClasses = new WeakMap<LucideIcon, Map<string, string>>()
let masks: CSSStyleSheet | undefined

function masksOf(icon: LucideIcon): Map<string, string> {
  let classes = maskClasses.get(icon)
  if (!classes) maskClasses.set(icon, (classes = new Map()))
  return classes
}

/** A class drawing `svg` (its strokes and fills, as an alpha mask) in the text colour. */
function maskClassOf(svg: SVGSVGElement, size: number): string {
  // A sheet of the page's own making: the content policy refuses inline style elements. (jsdom
  // adopts none.)
  if (!masks) {
    masks = new CSSStyleSheet()
    document.adoptedStyleSheets = [...(document.adoptedStyleSheets ?? []), masks]
  }
  const name = `icon-mask-${masks.cssRules.length}`
  const image = `url("data:image/svg+xml,${encodeURIComponent(svg.outerHTML)}") center / contain no-repeat`
  masks.insertRule(
    `.${name}{display:block;width:${size}px;height:${size}px;background-color:currentColor;-webkit-mask:${image};mask:${image}}`,
    masks.cssRules.length,
  )
  return name
}

function IconCopy({ icon: Icon, size, className, fill, label, drawnAs }: CopiedIconProps & { drawnAs: string }) {
  const classes = masksOf(Icon)
  // Decided once per icon: the first one is drawn by React and kept, later ones are masked boxes.
  const [mask] = useState(() => classes.get(drawnAs))
  if (mask)
    return (
      <span
        className={className ? `${mask} ${className}` : mask}
        {...(label ? { role: 'img', 'aria-label': label } : { 'aria-hidden': true })}
      />
    )
  return (
    <Icon
      ref={(svg) => void (svg && !classes.has(drawnAs) && classes.set(drawnAs, maskClassOf(svg, size)))}
      size={size}
      className={className}
      // Absent, not undefined: lucide's own fill stands unless one is given.
      {...(fill !== undefined && { fill })}
      aria-label={label}
    />
  )
}

/** A lucide icon, drawn once per set of props and painted through that drawing for every later one. */
export function CopiedIcon(props: CopiedIconProps) {
  const drawnAs = `${props.size} ${props.fill ?? 'none'} ${props.label ?? ''} ${props.className ?? ''}`
  return <IconCopy key={drawnAs} drawnAs={drawnAs} {...props} />
}

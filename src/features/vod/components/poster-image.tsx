import type { LucideIcon } from 'lucide-react'

interface PosterImageProps {
  src: string | undefined
  fallback: LucideIcon
  fallbackSize?: number
}

/** A lazily loaded picture cropped to fill its box, or a faded icon on a tinted area. */
export function PosterImage({ src, fallback: Fallback, fallbackSize = 40 }: PosterImageProps) {
  if (!src)
    return (
      <span className="flex size-full items-center justify-center bg-fill-subtle text-custom-secondary/40">
        <Fallback size={fallbackSize} aria-hidden />
      </span>
    )
  // A new picture gets a new element: an image element given another address keeps showing the
  // old picture until the new one has loaded, under a tile that already shows another title.
  return <img key={src} src={src} alt="" loading="lazy" decoding="async" className="size-full object-cover" />
}

import type { LucideIcon } from 'lucide-react'
import { RemoteImage } from '@/components/ui/remote-image'

interface PosterImageProps {
  src: string | undefined
  fallback: LucideIcon
  fallbackSize?: number
}

/** A lazily loaded picture cropped to fill its box; without one, a faded icon on a tinted area. */
export function PosterImage({ src, fallback: Fallback, fallbackSize = 40 }: PosterImageProps) {
  return (
    <RemoteImage
      src={src}
      placeholder={
        <span className="flex size-full items-center justify-center bg-fill-subtle text-custom-secondary/40">
          <Fallback size={fallbackSize} aria-hidden />
        </span>
      }
    />
  )
}

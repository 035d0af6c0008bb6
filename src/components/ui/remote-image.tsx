import { useState, type ReactNode } from 'react'

interface RemoteImageProps {
  /** A poster's, cover's or logo's address, as the provider gave it. */
  src: string | undefined
  /** What shows while there is no picture: none given, still loading, or failed to load. */
  placeholder: ReactNode
  /** Classes for the picture once shown. */
  className?: string
  /** Drawn over the picture once it shows. */
  children?: ReactNode
}

/**
 * A picture from a provider, filling its box. Real catalogues carry many dead image addresses: a
 * picture that does not load is shown as an absent one, never as the engine's broken-image box,
 * and nothing around it waits for it.
 */
export function RemoteImage({ src, ...rest }: RemoteImageProps) {
  return (
    <span className="relative flex size-full items-center justify-center">
      {/* A new picture gets a new element: an image element given another address keeps showing
          the old picture until the new one has loaded, under a tile that already shows another title. */}
      {src ? <Picture key={src} src={src} {...rest} /> : rest.placeholder}
    </span>
  )
}

function Picture({ src, placeholder, className = '', children }: RemoteImageProps) {
  const [state, setState] = useState<'loading' | 'shown' | 'failed'>('loading')
  if (state === 'failed') return placeholder
  return (
    <>
      {state === 'loading' && placeholder}
      <img
        src={src}
        alt=""
        loading="lazy"
        decoding="async"
        onLoad={() => setState('shown')}
        onError={() => setState('failed')}
        className={`absolute inset-0 size-full object-cover ${state === 'loading' ? 'invisible' : ''} ${className}`}
      />
      {state === 'shown' && children}
    </>
  )
}

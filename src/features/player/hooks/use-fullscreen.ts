import { useCallback, useEffect, useState, type RefObject } from 'react'
import { log } from '@/lib/log'

export const CHANGE_EVENTS = ['fullscreenchange', 'webkitfullscreenchange', 'mozfullscreenchange', 'MSFullscreenChange']

// The prefixed forms of the Fullscreen interface, standard first.
interface PrefixedDocument {
  fullscreenEnabled?: boolean
  webkitFullscreenEnabled?: boolean
  mozFullScreenEnabled?: boolean
  msFullscreenEnabled?: boolean
  fullscreenElement?: Element | null
  webkitFullscreenElement?: Element | null
  mozFullScreenElement?: Element | null
  msFullscreenElement?: Element | null
  exitFullscreen?: () => Promise<void>
  webkitExitFullscreen?: () => Promise<void> | void
  mozCancelFullScreen?: () => Promise<void> | void
  msExitFullscreen?: () => Promise<void> | void
}

interface PrefixedElement {
  requestFullscreen?: () => Promise<void>
  webkitRequestFullscreen?: () => Promise<void> | void
  mozRequestFullScreen?: () => Promise<void> | void
  msRequestFullscreen?: () => Promise<void> | void
}

const doc = () => document as unknown as PrefixedDocument

function fullscreenSupported(): boolean {
  const d = doc()
  return Boolean(d.fullscreenEnabled || d.webkitFullscreenEnabled || d.mozFullScreenEnabled || d.msFullscreenEnabled)
}

function currentFullscreenElement(): Element | null {
  const d = doc()
  return d.fullscreenElement ?? d.webkitFullscreenElement ?? d.mozFullScreenElement ?? d.msFullscreenElement ?? null
}

// The player's frame with its controls, whichever element the caller holds.
function fullscreenTarget(element: HTMLElement | null): HTMLElement | null {
  return element?.closest<HTMLElement>('.video-container') ?? element
}

async function exitFullscreen(): Promise<void> {
  const d = doc()
  const exit = d.exitFullscreen ?? d.webkitExitFullscreen ?? d.mozCancelFullScreen ?? d.msExitFullscreen
  await exit?.call(document)
}

async function enterFullscreen(target: HTMLElement): Promise<void> {
  const e = target as unknown as PrefixedElement
  const request = e.requestFullscreen ?? e.webkitRequestFullscreen ?? e.mozRequestFullScreen ?? e.msRequestFullscreen
  await request?.call(target)
}

/** Fullscreen of the player's frame; every instance agrees on the state. */
export function useFullscreen(ref: RefObject<HTMLElement | null>) {
  const [isSupported] = useState(fullscreenSupported)
  const [isFullscreen, setIsFullscreen] = useState(false)

  useEffect(() => {
    const onChange = () => {
      const target = fullscreenTarget(ref.current)
      setIsFullscreen(target !== null && currentFullscreenElement() === target)
    }
    for (const event of CHANGE_EVENTS) document.addEventListener(event, onChange)
    return () => {
      for (const event of CHANGE_EVENTS) document.removeEventListener(event, onChange)
    }
  }, [ref])

  const toggle = useCallback(async () => {
    const target = fullscreenTarget(ref.current)
    if (!target) return
    if (currentFullscreenElement()) {
      await exitFullscreen().catch((error: unknown) => log.error('Error exiting fullscreen:', error))
    } else {
      await enterFullscreen(target).catch((error: unknown) => log.error('Error entering fullscreen:', error))
    }
  }, [ref])

  return { isSupported, isFullscreen, toggle }
}

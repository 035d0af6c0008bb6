import { useEffect, useRef, type RefObject } from 'react'
import { ignoreFailure } from '@/lib/ignore-failure'

export interface ShortcutHandlers {
  onPrevious: () => void
  onNext: () => void
  onToggleDarkMode: () => void
  onToggleFullscreen: () => void
}

// Keys typed into a field, or meant for a dialog, menu, tab list or select, are theirs alone:
// arrows move within a tab list, Space presses a dialog's button.
const OWN_KEYS = [
  'input',
  'textarea',
  'select',
  'dialog',
  '[contenteditable=""]',
  '[contenteditable="true"]',
  '[contenteditable="plaintext-only"]',
  ...['dialog', 'alertdialog', 'menu', 'menubar', 'tablist', 'listbox'].map((role) => `[role="${role}"]`),
].join(', ')

export function isShortcutTarget(target: EventTarget | null): boolean {
  return !(target instanceof Element) || target.closest(OWN_KEYS) === null
}

export type ShortcutAction = keyof ShortcutHandlers | 'togglePlay'

/** What a key does: its value in lower case decides, modifiers are not looked at. */
export function shortcutFor(key: string): ShortcutAction | null {
  switch (key.toLowerCase()) {
    case ' ':
      return 'togglePlay'
    case 'f':
      return 'onToggleFullscreen'
    case 'd':
      return 'onToggleDarkMode'
    case 'arrowleft':
      return 'onPrevious'
    case 'arrowright':
      return 'onNext'
    default:
      return null
  }
}

export function useKeyboardShortcuts(videoRef: RefObject<HTMLVideoElement | null>, handlers: ShortcutHandlers): void {
  const latest = useRef(handlers)
  useEffect(() => {
    latest.current = handlers
  })

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || !isShortcutTarget(event.target)) return
      const action = shortcutFor(event.key)
      if (action === null) return
      if (action !== 'togglePlay') {
        latest.current[action]()
        return
      }
      event.preventDefault()
      const video = videoRef.current
      if (!video) return
      if (video.paused) void ignoreFailure(video.play(), 'shown elsewhere')
      else video.pause()
    }
    document.addEventListener('keydown', onKeyDown)
    return () => document.removeEventListener('keydown', onKeyDown)
  }, [videoRef])
}

import { useCallback, useEffect, useRef, useState } from 'react'

export const HIDE_DELAY_MS = 2500

/** The overlay's show/hide timer: shown on activity, hidden 2.5 s later unless pinned. */
export function useAutoHideControls(pinned: boolean) {
  const [visible, setVisible] = useState(true)
  const [shownFor, setShownFor] = useState(pinned)
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined)
  const pinnedRef = useRef(pinned)

  // Pausing or resuming shows the overlay at once.
  if (shownFor !== pinned) {
    setShownFor(pinned)
    setVisible(true)
  }

  const restartTimer = useCallback(() => {
    clearTimeout(timer.current)
    if (!pinnedRef.current) timer.current = setTimeout(() => setVisible(false), HIDE_DELAY_MS)
  }, [])

  useEffect(() => {
    pinnedRef.current = pinned
    restartTimer()
    return () => clearTimeout(timer.current)
  }, [pinned, restartTimer])

  const onActivity = useCallback(() => {
    setVisible(true)
    restartTimer()
  }, [restartTimer])

  return { visible, onActivity }
}

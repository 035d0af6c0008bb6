import { useEffect, useState } from 'react'

export const SPLASH_DURATION_MS = 900

/** True for the splash's fixed time after the first render; nothing waits on it. */
export function useSplash(): boolean {
  const [showSplash, setShowSplash] = useState(true)
  useEffect(() => {
    const timer = setTimeout(() => setShowSplash(false), SPLASH_DURATION_MS)
    return () => clearTimeout(timer)
  }, [])
  return showSplash
}

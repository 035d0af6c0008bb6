import { useEffect, useState } from 'react'

export const CLOCK_TICK_MS = 30_000

/** The current date and time, read at mount and renewed every tick while the caller is mounted. */
export function useClock(): Date {
  const [now, setNow] = useState(() => new Date())
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), CLOCK_TICK_MS)
    return () => clearInterval(timer)
  }, [])
  return now
}

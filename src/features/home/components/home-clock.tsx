import { useMemo } from 'react'
import type { TimeFormat } from '@/features/app-state'
import { useClock } from '../hooks/use-clock'

export function HomeClock({ timeFormat }: { timeFormat: TimeFormat }) {
  const now = useClock()
  // toLocale*String would build a formatter on every redraw.
  const formats = useMemo(
    () => ({
      time: new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', hour12: timeFormat === '12h' }),
      date: new Intl.DateTimeFormat(undefined, { year: 'numeric', month: 'long', day: 'numeric' }),
    }),
    [timeFormat],
  )
  return (
    <div className="flex flex-col items-center leading-tight">
      <time
        data-testid="home-clock-time"
        className="text-2xl font-bold tabular-nums tracking-tight text-custom-primary"
      >
        {formats.time.format(now)}
      </time>
      <span className="text-xs text-custom-secondary">{formats.date.format(now)}</span>
    </div>
  )
}

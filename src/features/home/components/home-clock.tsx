import type { TimeFormat } from '@/features/app-state'
import { useClock } from '../hooks/use-clock'

export function HomeClock({ timeFormat }: { timeFormat: TimeFormat }) {
  const now = useClock()
  const time = now.toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit', hour12: timeFormat === '12h' })
  const date = now.toLocaleDateString(undefined, { year: 'numeric', month: 'long', day: 'numeric' })
  return (
    <div className="flex flex-col items-center leading-tight">
      <time
        data-testid="home-clock-time"
        className="text-2xl font-bold tabular-nums tracking-tight text-custom-primary"
      >
        {time}
      </time>
      <span className="text-xs text-custom-secondary">{date}</span>
    </div>
  )
}

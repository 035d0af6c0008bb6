import { useRef, useState, type PointerEvent } from 'react'
import { formatTime } from '@/lib/format-time'

interface SeekTrackProps {
  currentTime: number
  duration: number
  buffered: number
  seek: (time: number) => void
}

const share = (value: number, duration: number) => `${duration > 0 ? Math.min(100, (value / duration) * 100) : 0}%`

/** Click or drag to a time; the element moves only when the pointer is released. */
export function SeekTrack({ currentTime, duration, buffered, seek }: SeekTrackProps) {
  const track = useRef<HTMLDivElement>(null)
  const [dragTime, setDragTime] = useState<number | null>(null)

  const timeAt = (event: PointerEvent) => {
    const box = track.current?.getBoundingClientRect()
    if (!box || box.width <= 0 || duration <= 0) return 0
    return Math.min(1, Math.max(0, (event.clientX - box.left) / box.width)) * duration
  }
  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    event.currentTarget.setPointerCapture?.(event.pointerId)
    setDragTime(timeAt(event))
  }
  const onPointerMove = (event: PointerEvent) => {
    if (dragTime !== null) setDragTime(timeAt(event))
  }
  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    if (dragTime === null) return
    event.currentTarget.releasePointerCapture?.(event.pointerId)
    setDragTime(null)
    seek(dragTime)
  }

  const shown = dragTime ?? currentTime
  return (
    <div
      ref={track}
      role="slider"
      aria-label="Seek"
      aria-valuemin={0}
      aria-valuemax={duration}
      aria-valuenow={shown}
      aria-valuetext={formatTime(shown)}
      tabIndex={0}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      className="relative h-4 flex-1 cursor-pointer touch-none"
    >
      <div className="absolute inset-x-0 top-1/2 h-1 -translate-y-1/2 rounded-full bg-white/20">
        <div
          className="absolute inset-y-0 left-0 rounded-full bg-white/30"
          style={{ width: share(buffered, duration) }}
        />
        <div className="absolute inset-y-0 left-0 rounded-full bg-primary" style={{ width: share(shown, duration) }} />
        <div
          data-dragging={dragTime !== null ? '' : undefined}
          className="seek-thumb absolute top-1/2 size-3 -translate-x-1/2 -translate-y-1/2 rounded-full bg-white"
          style={{ left: share(shown, duration) }}
        />
      </div>
    </div>
  )
}

import { X } from 'lucide-react'

export const UP_NEXT_WINDOW_SECONDS = 10

interface UpNextCardProps {
  title: string
  onPlayNow: () => void
  onDismiss: () => void
}

export function UpNextCard({ title, onPlayNow, onDismiss }: UpNextCardProps) {
  return (
    <div className="absolute right-4 bottom-20 z-20 w-64 rounded-xl bg-black/80 p-3 text-white shadow-lg">
      <div className="flex items-center justify-between text-xs tracking-wide text-white/70 uppercase">
        <span>Up Next</span>
        <button type="button" aria-label="Dismiss" onClick={onDismiss} className="rounded p-0.5 hover:bg-white/15">
          <X size={14} aria-hidden />
        </button>
      </div>
      <p className="mt-1 truncate font-semibold">{title}</p>
      <button
        type="button"
        onClick={onPlayNow}
        className="mt-2 w-full rounded-lg bg-primary px-3 py-1.5 text-sm font-semibold"
      >
        Play Now
      </button>
    </div>
  )
}

import type { VodProgress } from '@/domain/vod-progress'

/** The watched part of a title, along the bottom of its picture. */
export function ResumeBar({ progress }: { progress: VodProgress }) {
  const percent = Math.min(100, (progress.position / progress.duration) * 100)
  return (
    <span className="absolute inset-x-0 bottom-0 h-1 bg-black/50" aria-hidden>
      <span className="block h-full bg-primary" style={{ width: `${percent}%` }} />
    </span>
  )
}

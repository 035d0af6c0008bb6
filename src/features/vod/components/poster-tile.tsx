import { Film, Lock, Star } from 'lucide-react'
import { memo } from 'react'
import type { VodProgress } from '@/domain/vod-progress'
import type { PosterItem } from '../catalogue-index'
import { PosterImage } from './poster-image'
import { ResumeBar } from './resume-bar'

interface PosterTileProps {
  item: PosterItem
  locked: boolean
  progress: VodProgress | undefined
  onSelect: (item: PosterItem) => void
}

/** One title; redrawn only when its own inputs change, not on every scroll step of the grid. */
export const PosterTile = memo(function PosterTile({ item, locked, progress, onSelect }: PosterTileProps) {
  return (
    <button
      type="button"
      aria-label={item.name}
      onClick={() => onSelect(item)}
      className="poster-card flex min-w-0 flex-col gap-2 text-left"
    >
      <span className="poster-card-image relative block aspect-[2/3] w-full overflow-hidden rounded-xl">
        <PosterImage src={item.poster} fallback={Film} />
        {item.rating !== undefined && item.rating > 0 && (
          <span className="absolute top-2 left-2 flex items-center gap-1 rounded-md bg-black/70 px-1.5 py-0.5 text-xs font-semibold text-white">
            <Star size={12} className="fill-current" aria-hidden />
            {item.rating.toFixed(1)}
          </span>
        )}
        {locked && (
          <span className="absolute inset-0 flex items-center justify-center bg-black/50 text-white">
            <Lock size={32} aria-label="Locked" />
          </span>
        )}
        {progress && <ResumeBar progress={progress} />}
      </span>
      <span className="truncate text-sm font-medium text-custom-primary">{item.name}</span>
    </button>
  )
})

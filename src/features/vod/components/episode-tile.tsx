import { Download, Play } from 'lucide-react'
import type { KeyboardEvent } from 'react'
import type { Episode } from '@/domain/vod'
import type { VodProgress } from '@/domain/vod-progress'
import { RemoteImage } from '@/components/ui/remote-image'
import { formatTime } from '@/lib/format-time'
import { ResumeBar } from './resume-bar'

interface EpisodeTileProps {
  episode: Episode
  seriesPoster: string | undefined
  progress: VodProgress | undefined
  onPlay: (episode: Episode) => void
  onDownload: (episode: Episode) => void
}

/**
 * One episode: the tile plays it, the small button in its corner downloads it. The tile is a
 * focusable element rather than a button, so that the download button is not a button inside a
 * button, and neither one's click or keys reach the other.
 */
export function EpisodeTile({ episode, seriesPoster, progress, onPlay, onDownload }: EpisodeTileProps) {
  const image = episode.poster || seriesPoster
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget || (event.key !== 'Enter' && event.key !== ' ')) return
    event.preventDefault()
    onPlay(episode)
  }
  const caption = `E${episode.episodeNum} — ${episode.title}`
  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={caption}
      onClick={() => onPlay(episode)}
      onKeyDown={onKeyDown}
      className="group flex w-40 shrink-0 cursor-pointer flex-col gap-1.5 rounded-xl text-left"
    >
      <div className="relative h-24 w-40 overflow-hidden rounded-xl border border-hairline bg-fill-subtle transition-colors group-hover:border-primary">
        <RemoteImage
          src={image}
          placeholder={<Play size={28} className="absolute inset-0 m-auto text-custom-secondary" aria-hidden />}
          className="opacity-70 transition-opacity group-hover:opacity-90"
        >
          <Play size={28} className="absolute inset-0 m-auto fill-white text-white" aria-hidden />
        </RemoteImage>
        <button
          type="button"
          aria-label={`Download ${episode.title}`}
          title="Download for offline"
          onClick={(event) => {
            event.stopPropagation()
            onDownload(episode)
          }}
          onKeyDown={(event) => event.stopPropagation()}
          className="absolute top-1.5 right-1.5 flex size-7 items-center justify-center rounded-full bg-black/70 text-white opacity-0 transition-opacity group-focus-within:opacity-100 group-hover:opacity-100 focus-visible:opacity-100"
        >
          <Download size={14} aria-hidden />
        </button>
        {progress && <ResumeBar progress={progress} />}
      </div>
      <span className="truncate text-sm font-medium text-custom-primary">{caption}</span>
      {progress ? (
        <span className="text-xs text-primary">Resume at {formatTime(progress.position)}</span>
      ) : (
        episode.duration && <span className="text-xs text-custom-secondary">{episode.duration}</span>
      )}
    </div>
  )
}

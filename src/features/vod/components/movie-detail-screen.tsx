import { Download, Film, Play } from 'lucide-react'
import { fetchXtreamVodDetail } from '@/api/providers/xtream/xtream-api'
import type { XtreamCredentials } from '@/domain/channel'
import type { VodItem } from '@/domain/vod'
import { formatTime } from '@/lib/format-time'
import { useTitleDetails } from '../hooks/use-title-details'
import { ACTION_BUTTON, FavoriteButton, TitleDetailLayout } from './title-detail-layout'

export interface MovieDetailScreenProps {
  item: VodItem
  credentials: XtreamCredentials
  isFavorite: boolean
  onToggleFavorite: () => void
  onBack: () => void
  onPlay: (item: VodItem) => void
  /** The stored position in seconds; a stored one is at least 5 s. */
  resumeSeconds?: number
  onDownload: (item: VodItem) => void
}

export function MovieDetailScreen(props: MovieDetailScreenProps) {
  const { item, resumeSeconds } = props
  const { details, loading } = useTitleDetails(fetchXtreamVodDetail, props.credentials, item.id)
  return (
    <TitleDetailLayout
      item={item}
      fallbackIcon={Film}
      onBack={props.onBack}
      loading={loading}
      lines={[
        ['Release Date', details?.releaseDate],
        ['Duration', details?.duration],
        ['Director', details?.director],
        ['Cast', details?.cast],
        ['Genre', details?.genre],
      ]}
      plot={details?.plot}
      actions={
        <>
          <button
            type="button"
            onClick={() => props.onPlay(item)}
            className="btn-glow inline-flex h-11 items-center gap-2 rounded-xl bg-gradient-to-br from-primary-400 to-primary-500 px-6 text-sm font-semibold text-white"
          >
            <Play size={18} className="fill-current" aria-hidden />
            {resumeSeconds ? `Resume at ${formatTime(resumeSeconds)}` : 'Play'}
          </button>
          <FavoriteButton isFavorite={props.isFavorite} onToggle={props.onToggleFavorite} />
          <button type="button" onClick={() => props.onDownload(item)} className={ACTION_BUTTON}>
            <Download size={18} aria-hidden />
            Download
          </button>
        </>
      }
    />
  )
}

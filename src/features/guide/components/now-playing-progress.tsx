import { useCurrentProgramme } from '../hooks/use-current-programme'

export interface NowPlayingProgressProps {
  channelId?: string
  epgVersion?: number
}

/** The playing channel's programme on air, with a thin bar of how far it has run. */
export function NowPlayingProgress({ channelId, epgVersion = 0 }: NowPlayingProgressProps) {
  const { programme, progress } = useCurrentProgramme(channelId, epgVersion)
  if (!programme) return null
  return (
    <div className="min-w-0" data-testid="programme-progress">
      <p className="truncate text-xs text-custom-secondary">{programme.title}</p>
      <div className="mt-1 h-0.5 w-full overflow-hidden rounded-full bg-fill-subtle">
        <div className="h-full bg-primary" style={{ width: `${progress * 100}%` }} />
      </div>
    </div>
  )
}

import { Volume2, VolumeX } from 'lucide-react'
import { useEffect, useRef } from 'react'
import type { Channel } from '@/domain/channel'
import { useHlsPlayer } from '@/features/player'
import { tileLabel } from '../tiles'

export interface MultiviewTileProps {
  channel: Channel | null
  active: boolean
  onActivate: () => void
}

const nothing = () => {}

function TilePlayer({ channel, active }: { channel: Channel; active: boolean }) {
  const videoRef = useRef<HTMLVideoElement | null>(null)
  useHlsPlayer(videoRef, channel.url, channel.name, nothing, nothing, channel.logo, undefined, undefined, active, true)
  // Only the active tile is heard; swapping sound never reloads a stream.
  useEffect(() => {
    if (videoRef.current) videoRef.current.muted = !active
  }, [active])
  return (
    <>
      <video ref={videoRef} autoPlay playsInline muted={!active} className="size-full object-contain" />
      <span className="absolute inset-x-0 bottom-0 flex items-center gap-2 bg-gradient-to-t from-black/80 to-transparent px-3 py-2 text-sm text-white">
        {active ? <Volume2 size={14} aria-hidden /> : <VolumeX size={14} aria-hidden className="opacity-60" />}
        <span className="truncate">{channel.name}</span>
      </span>
    </>
  )
}

export function MultiviewTile({ channel, active, onActivate }: MultiviewTileProps) {
  return (
    <button
      type="button"
      aria-label={tileLabel(channel)}
      aria-pressed={active}
      onClick={onActivate}
      className={`relative aspect-video overflow-hidden rounded-xl bg-black ${active ? 'ring-2 ring-primary' : 'ring-1 ring-white/10'}`}
    >
      {channel ? (
        <TilePlayer channel={channel} active={active} />
      ) : (
        <span className="flex size-full items-center justify-center text-sm text-white/60">
          Pick a channel from the list
        </span>
      )}
    </button>
  )
}

import { ScreenStandIn } from '@/components/ui/screen-stand-in'
import type { Channel, XtreamCredentials } from '@/domain/channel'

export interface CatchUpScreenProps {
  channels: Channel[]
  epgVersion: number
  xtreamCredentials: XtreamCredentials | null
  onBack: () => void
  onSelectChannel: (channel: Channel) => void
  onPlayCatchup: (channel: Channel, programme: { title: string; start: number; stop: number }) => void
}

// Stand-in until the Catch Up screen lands.
export function CatchUpScreen({ onBack }: CatchUpScreenProps) {
  return <ScreenStandIn title="Catch Up" onBack={onBack} />
}

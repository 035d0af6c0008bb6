import { ScreenStandIn } from '@/components/ui/screen-stand-in'
import type { Channel } from '@/domain/channel'

export interface MultiviewScreenProps {
  channels: Channel[]
  favorites: string[]
  onBack: () => void
  isChannelLocked: (channel: Channel) => boolean
  isGroupLocked: (group: string) => boolean
  /** Runs the pick at once, or behind the PIN prompt for a locked channel. */
  onGuardedPick: (channel: Channel, place: () => void) => void
  hiddenCategories: string[]
  onSetHiddenCategories: (names: string[]) => void
}

// Stand-in until multiview lands.
export function MultiviewScreen({ onBack }: MultiviewScreenProps) {
  return <ScreenStandIn title="Multiview" onBack={onBack} />
}

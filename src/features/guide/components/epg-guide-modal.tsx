import { Dialog } from '@/components/ui/dialog'
import type { Channel, XtreamCredentials } from '@/domain/channel'

export interface EpgGuideModalProps {
  channels: Channel[]
  open: boolean
  onOpenChange: (open: boolean) => void
  onSelectChannel: (channel: Channel) => void
  epgVersion?: number
  xtreamCredentials?: XtreamCredentials | null
  onPlayCatchup?: (channel: Channel, programme: { title: string; start: number; stop: number }) => void
}

// Stand-in until the guide lands.
export function EpgGuideModal({ open, onOpenChange }: EpgGuideModalProps) {
  return (
    <Dialog open={open} onOpenChange={onOpenChange} title="TV Guide">
      {null}
    </Dialog>
  )
}

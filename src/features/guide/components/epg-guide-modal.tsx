import * as Dialog from '@radix-ui/react-dialog'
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
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 bg-black/60" />
        <Dialog.Content
          className="glass fixed top-1/2 left-1/2 -translate-1/2 rounded-2xl p-6"
          aria-describedby={undefined}
        >
          <Dialog.Title className="text-lg font-semibold">TV Guide</Dialog.Title>
          <Dialog.Close className="btn-ghost mt-4 rounded-lg px-3 py-1">Close</Dialog.Close>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  )
}

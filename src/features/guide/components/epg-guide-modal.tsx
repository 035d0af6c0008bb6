import { useState } from 'react'
import * as RadixDialog from '@radix-ui/react-dialog'
import { X } from 'lucide-react'
import type { Channel, XtreamCredentials } from '@/domain/channel'
import type { EpgProgramme } from '../lib/epg-programme'
import { EpgGridView } from './epg-grid-view'
import { EpgGuideList } from './epg-guide-list'
import { GuideUpdateNotice } from './guide-update-notice'

export interface EpgGuideModalProps {
  channels: Channel[]
  open: boolean
  onOpenChange: (open: boolean) => void
  onSelectChannel: (channel: Channel) => void
  epgVersion?: number
  xtreamCredentials?: XtreamCredentials | null
  onPlayCatchup?: (channel: Channel, programme: EpgProgramme) => void
}

type ViewMode = 'list' | 'grid'

const MODES: [ViewMode, string][] = [
  ['list', 'List'],
  ['grid', 'Grid'],
]

/** The "TV Guide" dialog: a searchable list of what is on, or the grid. Its view mode outlives a closing. */
export function EpgGuideModal(props: EpgGuideModalProps) {
  const { channels, open, onOpenChange, epgVersion = 0, xtreamCredentials = null } = props
  const [viewMode, setViewMode] = useState<ViewMode>('list')
  const select = (channel: Channel) => {
    props.onSelectChannel(channel)
    onOpenChange(false)
  }
  const playCatchup = (channel: Channel, programme: EpgProgramme) => {
    props.onPlayCatchup?.(channel, programme)
    onOpenChange(false)
  }
  return (
    <RadixDialog.Root open={open} onOpenChange={onOpenChange}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="dialog-overlay" />
        <RadixDialog.Content
          aria-describedby={undefined}
          className="dialog-content-fullscreen flex flex-col gap-4 p-5 text-custom-primary"
        >
          <div className="flex items-center gap-3">
            <RadixDialog.Title className="text-lg font-semibold">TV Guide</RadixDialog.Title>
            <div className="tab-container ml-auto">
              {MODES.map(([mode, label]) => (
                <button
                  key={mode}
                  type="button"
                  aria-pressed={viewMode === mode}
                  onClick={() => setViewMode(mode)}
                  className="tab px-3 py-1 text-sm"
                >
                  {label}
                </button>
              ))}
            </div>
            <RadixDialog.Close className="icon-btn size-8" aria-label="Close guide">
              <X size={16} />
            </RadixDialog.Close>
          </div>
          <GuideUpdateNotice />
          {viewMode === 'list' ? (
            <EpgGuideList channels={channels} epgVersion={epgVersion} onSelect={select} />
          ) : (
            <EpgGridView
              channels={channels}
              epgVersion={epgVersion}
              xtreamCredentials={xtreamCredentials}
              onSelectChannel={select}
              onPlayCatchup={playCatchup}
            />
          )}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  )
}

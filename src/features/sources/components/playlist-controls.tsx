import { useState, type RefObject } from 'react'
import * as Tabs from '@radix-ui/react-tabs'
import type { StalkerCredentials, StreamSource, XtreamCredentials } from '@/domain/channel'
import { useCredentialForm } from '../hooks/use-credential-form'
import { checkStalkerFields, checkXtreamFields, MESSAGES, type SavedSource } from '../source-forms'
import { FileSourceForm } from './file-source-form'
import { LoginProgress } from './login-progress'
import { PlaylistActions } from './playlist-actions'
import { SavedPlaylists } from './saved-playlists'
import { SourceCardTabs, type SourceTab } from './source-card-tabs'
import { StalkerSourceForm } from './stalker-source-form'
import { UrlSourceForm } from './url-source-form'
import { XtreamSourceForm } from './xtream-source-form'

export interface PlaylistControlsProps {
  m3uUrlInputRef: RefObject<HTMLInputElement | null>
  fileInputRef: RefObject<HTMLInputElement | null>
  onLoadFromUrl: (url: string) => void
  onFileUpload: (file: File) => void
  onRefresh: () => void
  onClear: () => void
  onXtreamLogin: (credentials: XtreamCredentials) => Promise<void>
  onStalkerLogin: (credentials: StalkerCredentials) => Promise<void>
  onValidationError: (message: string) => void
  currentSource: StreamSource | null
  loadingMessage: string | null
}

const EMPTY_XTREAM = { server: '', username: '', password: '' }
const EMPTY_STALKER = { server: '', macAddress: '' }

export function PlaylistControls(props: PlaylistControlsProps) {
  const { onLoadFromUrl, onXtreamLogin, onStalkerLogin, onValidationError, loadingMessage } = props
  const [tab, setTab] = useState<SourceTab>('m3u-url')
  const xtream = useCredentialForm(EMPTY_XTREAM, checkXtreamFields, MESSAGES.xtream)
  const stalker = useCredentialForm(EMPTY_STALKER, checkStalkerFields, MESSAGES.stalker)

  // Every form stays mounted for the screen's life, so a chosen file or typed text survives a tab change.
  const panel = (value: SourceTab) => ({ value, forceMount: true as const, hidden: tab !== value })

  const progressText =
    loadingMessage ??
    (stalker.busy ? 'Logging into Stalker Portal...' : xtream.busy ? 'Logging into Xtream Codes server...' : null)

  // A saved entry reconnects through the same loads; it does not set the forms' busy flags.
  const loadSaved = (source: SavedSource) => {
    if (source.kind === 'url') onLoadFromUrl(source.url)
    else if (source.kind === 'xtream') {
      void onXtreamLogin({ server: source.server, username: source.username, password: source.password })
    } else void onStalkerLogin({ server: source.server, macAddress: source.macAddress })
  }

  return (
    <Tabs.Root value={tab} onValueChange={(value) => setTab(value as SourceTab)} className="flex flex-col gap-6">
      <SourceCardTabs />
      <section className="glass flex flex-col gap-5 rounded-2xl p-6">
        <PlaylistActions onRefresh={props.onRefresh} onClear={props.onClear} />
        <Tabs.Content {...panel('m3u-url')}>
          <UrlSourceForm
            inputRef={props.m3uUrlInputRef}
            loading={loadingMessage !== null}
            onLoadFromUrl={onLoadFromUrl}
            onValidationError={onValidationError}
          />
        </Tabs.Content>
        <Tabs.Content {...panel('m3u-file')}>
          <FileSourceForm
            inputRef={props.fileInputRef}
            loading={loadingMessage !== null}
            onFileUpload={props.onFileUpload}
            onValidationError={onValidationError}
          />
        </Tabs.Content>
        <Tabs.Content {...panel('xtream')}>
          <XtreamSourceForm form={xtream} onLogin={() => void xtream.submit(onXtreamLogin, onValidationError)} />
        </Tabs.Content>
        <Tabs.Content {...panel('stalker')}>
          <StalkerSourceForm form={stalker} onLogin={() => void stalker.submit(onStalkerLogin, onValidationError)} />
        </Tabs.Content>
        {progressText !== null && <LoginProgress text={progressText} />}
      </section>
      <SavedPlaylists currentSource={props.currentSource} onLoad={loadSaved} />
    </Tabs.Root>
  )
}

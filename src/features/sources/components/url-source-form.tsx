import type { RefObject } from 'react'
import { Download } from 'lucide-react'
import { TextField } from '@/components/ui/text-field'
import { MESSAGES } from '../source-forms'
import { FormButton } from './form-button'

// Public playlists of free-to-air channels: one to start with, one as a hint.
const DEFAULT_PLAYLIST_URL = 'https://iptv-org.github.io/iptv/index.m3u'
const PLACEHOLDER_PLAYLIST_URL = 'https://iptv-org.github.io/iptv/languages/eng.m3u'

interface UrlSourceFormProps {
  inputRef: RefObject<HTMLInputElement | null>
  loading: boolean
  onLoadFromUrl: (url: string) => void
  onValidationError: (message: string) => void
}

export function UrlSourceForm({ inputRef, loading, onLoadFromUrl, onValidationError }: UrlSourceFormProps) {
  const load = () => {
    const url = inputRef.current?.value.trim() ?? ''
    if (url === '') onValidationError(MESSAGES.emptyUrl)
    else onLoadFromUrl(url)
  }

  return (
    <div className="flex flex-col gap-3 sm:flex-row sm:items-end">
      <div className="flex-1">
        <TextField
          ref={inputRef}
          label="M3U URL"
          type="url"
          defaultValue={DEFAULT_PLAYLIST_URL}
          placeholder={PLACEHOLDER_PLAYLIST_URL}
        />
      </div>
      <FormButton icon={<Download size={16} />} busy={loading} onClick={load}>
        Load
      </FormButton>
    </div>
  )
}

import { useId, useState, type RefObject } from 'react'
import { FileText, Play } from 'lucide-react'
import { hasPlaylistExtension, MESSAGES } from '../source-forms'
import { FormButton } from './form-button'

const NO_FILE_LABEL = 'Choose file...'

interface FileSourceFormProps {
  inputRef: RefObject<HTMLInputElement | null>
  loading: boolean
  onFileUpload: (file: File) => void
  onValidationError: (message: string) => void
}

export function FileSourceForm({ inputRef, loading, onFileUpload, onValidationError }: FileSourceFormProps) {
  const id = useId()
  const [fileName, setFileName] = useState(NO_FILE_LABEL)
  const [invalid, setInvalid] = useState(false)

  const refuse = (message: string) => {
    setInvalid(true)
    onValidationError(message)
  }

  const play = () => {
    const file = inputRef.current?.files?.[0]
    if (!file) return refuse(MESSAGES.noFile)
    if (!hasPlaylistExtension(file.name)) return refuse(MESSAGES.badFile)
    setInvalid(false)
    onFileUpload(file)
  }

  const choose = () => {
    const file = inputRef.current?.files?.[0]
    setFileName(file?.name ?? NO_FILE_LABEL)
    if (file) setInvalid(false)
  }

  return (
    <div className="flex flex-col gap-3 sm:flex-row sm:items-end">
      <div className="flex flex-1 flex-col gap-1.5">
        <label htmlFor={id} className="text-sm font-medium text-custom-secondary">
          Upload M3U
        </label>
        <input
          id={id}
          ref={inputRef}
          type="file"
          accept=".m3u,.m3u8"
          aria-invalid={invalid || undefined}
          className="peer sr-only"
          onChange={choose}
        />
        {/* The visible field: pressing it opens the chooser, like the label it is. */}
        <label
          htmlFor={id}
          data-invalid={invalid || undefined}
          className="flex h-11 cursor-pointer items-center gap-2.5 rounded-xl border border-dashed border-hairline-strong bg-glass-surface px-3.5 text-sm text-custom-primary transition-colors hover:border-primary peer-focus-visible:border-primary data-[invalid]:border-solid data-[invalid]:border-invalid data-[invalid]:ring-1 data-[invalid]:ring-invalid"
        >
          <FileText size={16} className="shrink-0 text-custom-secondary" aria-hidden />
          <span className="truncate">{fileName}</span>
        </label>
      </div>
      <FormButton icon={<Play size={16} />} busy={loading} onClick={play}>
        Play
      </FormButton>
    </div>
  )
}

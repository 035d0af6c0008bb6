import { useState, type FormEvent } from 'react'
import { AVATAR_COLORS } from '@/domain/profile'
import { TextField } from '@/components/ui/text-field'

export interface ProfileEditorProps {
  initialName?: string
  initialIsKids?: boolean
  initialAvatarColor?: string
  submitLabel: string
  onSubmit: (name: string, isKids: boolean, avatarColor: string) => void
  onCancel: () => void
}

export function ProfileEditor({
  initialName = '',
  initialIsKids = false,
  initialAvatarColor = AVATAR_COLORS[0],
  submitLabel,
  onSubmit,
  onCancel,
}: ProfileEditorProps) {
  const [name, setName] = useState(initialName)
  const [isKids, setIsKids] = useState(initialIsKids)
  const [avatarColor, setAvatarColor] = useState(initialAvatarColor)
  const trimmed = name.trim()

  const handleSubmit = (event: FormEvent) => {
    event.preventDefault()
    if (trimmed) onSubmit(trimmed, isKids, avatarColor)
  }

  return (
    <form onSubmit={handleSubmit} className="flex flex-col gap-4">
      <TextField label="Name" autoFocus value={name} onChange={(event) => setName(event.target.value)} />
      <fieldset className="flex flex-col gap-2">
        <legend className="mb-2 text-sm font-medium text-custom-secondary">Avatar color</legend>
        <div className="flex gap-3">
          {AVATAR_COLORS.map((color) => (
            <button
              key={color}
              type="button"
              aria-label={`Choose ${color}`}
              aria-pressed={color === avatarColor}
              onClick={() => setAvatarColor(color)}
              style={{ backgroundColor: color }}
              className={`size-8 rounded-full transition-transform ${color === avatarColor ? 'scale-110 ring-2 ring-custom-primary ring-offset-2' : ''}`}
            />
          ))}
        </div>
      </fieldset>
      <button
        type="button"
        role="switch"
        aria-label="Kids profile"
        aria-checked={isKids}
        onClick={() => setIsKids(!isKids)}
        className={`flex items-center justify-between rounded-xl border px-3.5 py-2.5 text-sm ${isKids ? 'border-primary bg-accent-wash' : 'border-hairline'}`}
      >
        <span className="font-medium">Kids profile</span>
        <span className="text-custom-secondary">{isKids ? 'On' : 'Off'}</span>
      </button>
      <p className="text-xs text-custom-secondary">
        Kids profiles hide Settings and playlist management, and can&apos;t be left without this app&apos;s parental PIN
        (if one is set).
      </p>
      <div className="flex gap-2">
        <button
          type="submit"
          disabled={!trimmed}
          className="flex-1 rounded-lg bg-primary px-4 py-2 font-semibold text-white disabled:opacity-50"
        >
          {submitLabel}
        </button>
        <button type="button" onClick={onCancel} className="btn-ghost flex-1 rounded-lg px-4 py-2">
          Cancel
        </button>
      </div>
    </form>
  )
}

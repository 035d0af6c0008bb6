import { useState, type FormEvent } from 'react'
import { PinField } from '@/components/ui/pin-field'

interface PinPromptProps {
  text: string
  submitLabel: string
  /** Resolves to whether the PIN was right; a wrong one shows "Incorrect PIN." until the next keystroke. */
  onSubmit: (pin: string) => Promise<boolean>
  onCancel: () => void
}

export function PinPrompt({ text, submitLabel, onSubmit, onCancel }: PinPromptProps) {
  const [pin, setPin] = useState('')
  const [incorrect, setIncorrect] = useState(false)

  const handleSubmit = async (event: FormEvent) => {
    event.preventDefault()
    if (pin && !(await onSubmit(pin))) setIncorrect(true)
  }

  return (
    <form onSubmit={handleSubmit} className="flex flex-col gap-3">
      <p className="text-sm text-custom-secondary">{text}</p>
      <PinField
        label="PIN"
        value={pin}
        autoFocus
        invalid={incorrect}
        onChange={(value) => {
          setPin(value)
          setIncorrect(false)
        }}
      />
      {incorrect && <p className="text-sm text-invalid">Incorrect PIN.</p>}
      <div className="flex gap-2">
        <button
          type="submit"
          disabled={!pin}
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

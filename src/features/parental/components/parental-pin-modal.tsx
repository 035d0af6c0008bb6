import { useState, type FormEvent } from 'react'
import { Dialog } from '@/components/ui/dialog'
import { useParentalStore } from '../store'
import { PinField } from '@/components/ui/pin-field'

interface ParentalPinModalProps {
  open: boolean
  onOpenChange: (open: boolean) => void
  onUnlocked: () => void
}

export function ParentalPinModal({ open, onOpenChange, onUnlocked }: ParentalPinModalProps) {
  const verifyPin = useParentalStore((state) => state.verifyPin)
  const [pin, setPin] = useState('')
  const [incorrect, setIncorrect] = useState(false)

  const reset = () => {
    setPin('')
    setIncorrect(false)
  }

  const handleOpenChange = (next: boolean) => {
    if (!next) reset()
    onOpenChange(next)
  }

  const handleSubmit = async (event: FormEvent) => {
    event.preventDefault()
    if (!pin) return
    if (await verifyPin(pin)) {
      reset()
      onUnlocked()
      onOpenChange(false)
    } else {
      setIncorrect(true)
    }
  }

  return (
    <Dialog open={open} onOpenChange={handleOpenChange} title="Parental PIN Required" className="gap-4">
      <form onSubmit={handleSubmit} className="flex flex-col gap-3">
        <PinField
          label="Enter PIN"
          value={pin}
          autoFocus
          invalid={incorrect}
          onChange={(value) => {
            setPin(value)
            setIncorrect(false)
          }}
        />
        {incorrect && <p className="text-sm text-invalid">Incorrect PIN.</p>}
        <button
          type="submit"
          disabled={!pin}
          className="rounded-lg bg-primary px-4 py-2 font-semibold text-white disabled:opacity-50"
        >
          Unlock
        </button>
      </form>
    </Dialog>
  )
}

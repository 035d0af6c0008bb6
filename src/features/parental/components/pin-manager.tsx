import { useState, type FormEvent } from 'react'
import { getErrorMessage } from '@/lib/errors'
import { useParentalStore } from '../store'
import { PinField } from '@/components/ui/pin-field'

const MIN_PIN_LENGTH = 4
const INCORRECT_CURRENT_PIN = 'Current PIN is incorrect.'

interface Message {
  text: string
  isError: boolean
}

export function PinManager() {
  const hasPin = useParentalStore((state) => state.pinHash !== null)
  const setPin = useParentalStore((state) => state.setPin)
  const changePin = useParentalStore((state) => state.changePin)
  const clearPin = useParentalStore((state) => state.clearPin)
  const [currentPin, setCurrentPin] = useState('')
  const [newPin, setNewPin] = useState('')
  const [message, setMessage] = useState<Message | null>(null)

  const succeed = (text: string) => setMessage({ text, isError: false })
  const fail = (text: string) => setMessage({ text, isError: true })

  // A storage that refuses the write must not pass for a saved PIN.
  const run = async (action: () => Promise<void>) => {
    setMessage(null)
    try {
      await action()
    } catch (error) {
      fail(`Failed to save PIN: ${getErrorMessage(error)}`)
    }
  }

  const handleSave = (event: FormEvent) => {
    event.preventDefault()
    void run(async () => {
      if (newPin.length < MIN_PIN_LENGTH) return fail('PIN must be at least 4 digits.')
      if (!hasPin) {
        await setPin(newPin)
        succeed('PIN set.')
      } else if (await changePin(currentPin, newPin)) {
        succeed('PIN updated.')
      } else {
        return fail(INCORRECT_CURRENT_PIN)
      }
      setCurrentPin('')
      setNewPin('')
    })
  }

  const handleRemove = () =>
    void run(async () => {
      if (!(await clearPin(currentPin))) return fail(INCORRECT_CURRENT_PIN)
      succeed('PIN removed. Locked categories are no longer enforced.')
      setCurrentPin('')
    })

  return (
    <form onSubmit={handleSave} className="flex flex-col gap-2">
      {hasPin && <PinField label="Current PIN" value={currentPin} onChange={setCurrentPin} />}
      <PinField label={hasPin ? 'New PIN' : 'Set a PIN'} value={newPin} onChange={setNewPin} />
      <div className="mt-1 flex gap-2">
        <button type="submit" className="rounded-lg bg-primary px-4 py-2 text-sm font-semibold text-white">
          {hasPin ? 'Update PIN' : 'Set PIN'}
        </button>
        {hasPin && (
          <button type="button" onClick={handleRemove} className="btn-ghost rounded-lg px-4 py-2 text-sm">
            Remove PIN
          </button>
        )}
      </div>
      {message && (
        <p
          role="status"
          className={message.isError ? 'text-sm text-invalid' : 'text-sm text-green-600 dark:text-green-400'}
        >
          {message.text}
        </p>
      )}
    </form>
  )
}

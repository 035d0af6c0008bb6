import { useId } from 'react'

interface PinFieldProps {
  label: string
  value: string
  onChange: (value: string) => void
  autoFocus?: boolean
  invalid?: boolean
}

/** A labelled, masked PIN entry with the numeric keypad where there is one. */
export function PinField({ label, value, onChange, autoFocus, invalid }: PinFieldProps) {
  const id = useId()
  return (
    <>
      <label htmlFor={id} className="text-sm text-custom-secondary">
        {label}
      </label>
      <input
        id={id}
        type="password"
        inputMode="numeric"
        autoComplete="off"
        autoFocus={autoFocus}
        value={value}
        aria-invalid={invalid}
        onChange={(event) => onChange(event.target.value)}
        className="rounded-lg border border-hairline bg-glass-surface px-3 py-2"
      />
    </>
  )
}

import { useState } from 'react'
import type { FieldCheck } from '../source-forms'

const NO_MARKS: ReadonlySet<string> = new Set()

/**
 * One login form's state: the typed fields, which of them are marked invalid, and whether its
 * own login is under way. `submit` checks the fields, reports `message` on failure, and waits
 * for the login otherwise.
 */
export function useCredentialForm<Fields extends Record<string, string>, Value>(
  empty: Fields,
  check: (fields: Fields) => FieldCheck<Fields, Value>,
  message: string,
) {
  const [fields, setFields] = useState(empty)
  const [invalid, setInvalid] = useState(NO_MARKS)
  const [busy, setBusy] = useState(false)

  const change = (name: keyof Fields & string, value: string) => {
    setFields((current) => ({ ...current, [name]: value }))
    setInvalid((marks) => (marks.has(name) ? new Set([...marks].filter((mark) => mark !== name)) : marks))
  }

  const submit = async (onLogin: (value: Value) => Promise<void>, onValidationError: (text: string) => void) => {
    const result = check(fields)
    if (!result.ok) {
      setInvalid(result.invalid)
      onValidationError(message)
      return
    }
    setInvalid(NO_MARKS)
    setBusy(true)
    try {
      await onLogin(result.value)
    } finally {
      setBusy(false)
    }
  }

  return { fields, invalid, busy, change, submit }
}

export type CredentialForm<Fields extends Record<string, string>, Value> = ReturnType<
  typeof useCredentialForm<Fields, Value>
>

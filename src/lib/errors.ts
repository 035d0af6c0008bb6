import { maskCredentialsInText } from './mask-credentials'

const UNKNOWN_ERROR = 'Unknown error'

// Shell commands reject with bare texts, so a string is a reason in its own right.
// Texts are shown to the user, so the account secrets in any address they quote are masked.
export function getErrorMessage(error: unknown): string {
  return maskCredentialsInText(rawErrorMessage(error))
}

function rawErrorMessage(error: unknown): string {
  if (error instanceof Error) return error.message
  if (typeof error === 'string') return error
  if (typeof error === 'object' && error !== null && 'message' in error && typeof error.message === 'string') {
    return error.message
  }
  return UNKNOWN_ERROR
}

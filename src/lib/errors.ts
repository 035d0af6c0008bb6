import { maskCredentialsInText } from './mask-credentials'

const UNKNOWN_ERROR = 'Unknown error'
const UNREADABLE_CALL = 'invalid IPC request:'
const UNREADABLE_CALL_MESSAGE = 'The app could not read this request'
const STALLED_PROVIDER_MESSAGE = 'The provider stopped sending data'

// The shell's text for a request it ended because the server stalled: the page's requests end
// below a floor rate (a provider that trickles), other clients on silence.
const STALLED = /: the server sent (?:nothing|less than \d+ bytes a second) for \d+ s$/

// Shell commands reject with bare texts, so a string is a reason in its own right.
// Texts are shown to the user, so the account secrets in any address they quote are masked.
export function getErrorMessage(error: unknown): string {
  const message = rawErrorMessage(error)
  // The host's refusal of a call it could not read names its parser's fault, which tells the
  // user nothing.
  if (message.startsWith(UNREADABLE_CALL)) return UNREADABLE_CALL_MESSAGE
  return STALLED.test(message) ? STALLED_PROVIDER_MESSAGE : maskCredentialsInText(message)
}

function rawErrorMessage(error: unknown): string {
  if (error instanceof Error) return error.message
  if (typeof error === 'string') return error
  if (typeof error === 'object' && error !== null && 'message' in error && typeof error.message === 'string') {
    return error.message
  }
  return UNKNOWN_ERROR
}

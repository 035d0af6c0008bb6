export const MAX_RETRIES = 3
export const BASE_RETRY_DELAY_MS = 1000
export const MAX_RETRY_DELAY_MS = 30000
export const PROGRESS_REPORT_INTERVAL_MS = 5000

export const LOADING_MESSAGE = 'Loading channel...'

export function computeRetryDelayMs(attempt: number): number {
  return Math.min(BASE_RETRY_DELAY_MS * 2 ** attempt, MAX_RETRY_DELAY_MS)
}

export function reconnectingMessage(attempt: number): string {
  return `Reconnecting (attempt ${attempt + 1} of ${MAX_RETRIES})...`
}

/** The fatal error as hls.js reports it: enough of its event data to word the final text. */
export interface FatalError {
  type: string
  details: string
  response?: { code?: number }
}

export const NETWORK_ERROR = 'networkError'
export const MEDIA_ERROR = 'mediaError'

export function isRetryable(error: FatalError): boolean {
  return error.type === NETWORK_ERROR || error.type === MEDIA_ERROR
}

export function finalErrorMessage(error: FatalError): string {
  if (error.type === NETWORK_ERROR) {
    return error.response?.code === 404 ? 'Stream not found (404)' : `Network error: ${error.details}`
  }
  if (error.type === MEDIA_ERROR) return `Media error: ${error.details}`
  return `Fatal error: ${error.details}`
}

import { z } from 'zod'

const FALLBACK = 'Something went wrong. Please try again.'

const TEXT_BY_CODE: Record<string, string> = {
  'auth/invalid-email': 'That email address looks invalid.',
  'auth/user-not-found': 'Incorrect email or password.',
  'auth/wrong-password': 'Incorrect email or password.',
  'auth/invalid-credential': 'Incorrect email or password.',
  'auth/email-already-in-use': 'An account with that email already exists.',
  'auth/weak-password': 'Password must be at least 6 characters.',
}

const ServiceError = z.object({ code: z.string().optional().catch(undefined), message: z.string().catch('') })

/** The text the sign-in dialog shows for a failure of the account service. */
export function describeAuthError(error: unknown): string {
  const parsed = ServiceError.safeParse(error)
  if (!parsed.success) return FALLBACK
  const { code, message } = parsed.data
  return (code !== undefined && Object.hasOwn(TEXT_BY_CODE, code) ? TEXT_BY_CODE[code] : message) || FALLBACK
}

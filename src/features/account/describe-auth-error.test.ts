import { expect, it } from 'vitest'
import { describeAuthError } from './describe-auth-error'

const failure = (code: string | undefined, message = 'Firebase: boom') => Object.assign(new Error(message), { code })

it.each([
  [failure('auth/invalid-email'), 'That email address looks invalid.'],
  [failure('auth/user-not-found'), 'Incorrect email or password.'],
  [failure('auth/wrong-password'), 'Incorrect email or password.'],
  [failure('auth/invalid-credential'), 'Incorrect email or password.'],
  [failure('auth/email-already-in-use'), 'An account with that email already exists.'],
  [failure('auth/weak-password'), 'Password must be at least 6 characters.'],
  [failure('auth/too-many-requests', 'Try later.'), 'Try later.'],
  [failure('toString'), 'Firebase: boom'],
  [failure(undefined, ''), 'Something went wrong. Please try again.'],
  ['plain text', 'Something went wrong. Please try again.'],
  [null, 'Something went wrong. Please try again.'],
])('%o gives %s', (error, text) => {
  expect(describeAuthError(error)).toBe(text)
})

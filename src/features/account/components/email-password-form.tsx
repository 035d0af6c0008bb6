import { useState, type FormEvent } from 'react'
import { TextField } from '@/components/ui/text-field'
import { Spinner } from '@/components/ui/spinner'
import { useAuthStore } from '../store'

export type AuthMode = 'signin' | 'signup'

const RESET_SENT = 'Password reset email sent.'

export function EmailPasswordForm({ mode }: { mode: AuthMode }) {
  const authError = useAuthStore((state) => state.authError)
  const [email, setEmail] = useState('')
  const [password, setPassword] = useState('')
  const [busy, setBusy] = useState(false)
  const [resetSent, setResetSent] = useState(false)
  const signingUp = mode === 'signup'

  const handleSubmit = async (event: FormEvent) => {
    event.preventDefault()
    if (!email || !password) return
    const { signInWithEmail, signUpWithEmail } = useAuthStore.getState()
    setBusy(true)
    setResetSent(false)
    try {
      await (signingUp ? signUpWithEmail : signInWithEmail)(email, password)
    } finally {
      setBusy(false)
    }
  }

  const handleForgotPassword = async () => {
    const { clearAuthError, sendPasswordReset } = useAuthStore.getState()
    if (!email) return clearAuthError()
    await sendPasswordReset(email)
    setResetSent(useAuthStore.getState().authError === null)
  }

  return (
    <form onSubmit={handleSubmit} className="flex flex-col gap-4">
      <TextField
        label="Email"
        type="email"
        required
        autoComplete="email"
        placeholder="you@example.com"
        value={email}
        onChange={(event) => setEmail(event.target.value)}
      />
      <TextField
        label="Password"
        type="password"
        required
        minLength={6}
        autoComplete={signingUp ? 'new-password' : 'current-password'}
        placeholder={signingUp ? 'At least 6 characters' : 'Your password'}
        value={password}
        onChange={(event) => setPassword(event.target.value)}
      />
      {authError !== null && (
        <p role="alert" className="text-sm text-invalid">
          {authError}
        </p>
      )}
      {authError === null && resetSent && <p className="text-sm text-green-500">{RESET_SENT}</p>}
      <button
        type="submit"
        disabled={busy}
        className="inline-flex items-center justify-center gap-2 rounded-lg bg-primary px-4 py-2 font-semibold text-white disabled:opacity-50"
      >
        {busy && <Spinner />}
        {signingUp ? 'Sign up' : 'Sign in'}
      </button>
      {!signingUp && (
        <button
          type="button"
          onClick={handleForgotPassword}
          className="self-start text-sm text-custom-secondary underline"
        >
          Forgot password?
        </button>
      )}
    </form>
  )
}

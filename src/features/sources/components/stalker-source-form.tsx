import type { StalkerCredentials } from '@/domain/channel'
import type { CredentialForm } from '../hooks/use-credential-form'
import type { StalkerFields } from '../source-forms'
import { CredentialInput, LoginButton } from './credential-input'

interface StalkerSourceFormProps {
  form: CredentialForm<StalkerFields, StalkerCredentials>
  onLogin: () => void
}

export function StalkerSourceForm({ form, onLogin }: StalkerSourceFormProps) {
  return (
    <div className="flex flex-col gap-4">
      <div className="grid gap-4 sm:grid-cols-2">
        <CredentialInput form={form} name="server" label="Portal URL" placeholder="http://portal.example.com:8080/c" />
        <CredentialInput form={form} name="macAddress" label="MAC Address" placeholder="00:1A:79:XX:XX:XX" />
      </div>
      <LoginButton busy={form.busy} onLogin={onLogin} />
    </div>
  )
}

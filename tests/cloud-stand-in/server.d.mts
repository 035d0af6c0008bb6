export interface CloudAccount {
  localId: string
  email: string
  password: string
}

export interface CloudStandIn {
  /** "http://127.0.0.1:port": the emulator address for the Auth SDK. */
  url: string
  /** Accounts by e-mail address. */
  accounts: Map<string, CloudAccount>
  /** Documents by path ("users/uid1/profiles/default"). */
  documents: Map<string, Record<string, unknown>>
  close(): Promise<void>
}

export function startCloudStandIn(): Promise<CloudStandIn>

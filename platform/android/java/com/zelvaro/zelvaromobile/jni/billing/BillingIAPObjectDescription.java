package com.zelvaro.zelvaromobile.jni.billing;

/** One store offer; the library reads these five fields by name. */
public final class BillingIAPObjectDescription {
    public String description;
    public String name;
    public String localizedPrice;
    public String optional_localizedOldPrice;
    public String purchaseIdentifier;
}
